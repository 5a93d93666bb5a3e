#include "datastore/core/dialectonestatement.h"

#include <QDateTime>
#include <QSqlError>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "datastore/core/clientwrite.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel::client {
namespace {

constexpr int kOctets = 1;  // the character set of raw bytes
constexpr int kUnicodeFss = 3;
constexpr int kUtf8 = 4;

template <typename T>
T read(const char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

int bytesPerCharacter(int characterSet) {
  switch (characterSet) {
    case kUtf8:
      return 4;
    case kUnicodeFss:
      return 3;
    default:
      return 1;
  }
}

QVariant text(const char* data, int length, int characterSet) {
  if (characterSet == kOctets) return QByteArray(data, length);
  return QString::fromUtf8(data, length);
}

// A CHAR(n) comes padded to n characters of the widest size: cut back to its n characters.
QVariant fixedText(const char* data, int length, int characterSet) {
  const QVariant value = text(data, length, characterSet);
  if (characterSet == kOctets) return value;
  return value.toString().left(length / bytesPerCharacter(characterSet));
}

// An exact number: a whole number as such, one with decimals (NUMERIC, DECIMAL) as a double.
QVariant number(qint64 stored, short scale) {
  if (scale == 0) return QVariant::fromValue(stored);
  return double(stored) / std::pow(10.0, -scale);
}

}  // namespace

std::unique_ptr<char[]> descriptorArea(short count, XSQLDA*& descriptor) {
  const short columns = std::max<short>(count, 1);
  auto area = std::make_unique<char[]>(XSQLDA_LENGTH(columns));
  descriptor = reinterpret_cast<XSQLDA*>(area.get());
  descriptor->version = SQLDA_VERSION1;
  descriptor->sqln = columns;
  return area;
}

QString statusText(const ISC_STATUS* status) {
  QStringList lines;
  std::array<char, 1024> buffer{};
  const ISC_STATUS* cursor = status;
  while (fb_interpret(buffer.data(), buffer.size(), &cursor) > 0)
    lines << QString::fromUtf8(buffer.data());
  const QString text = lines.join(QLatin1Char(' '));
  const QString lost = lostConnection(text);
  return lost.isEmpty() ? text : lost;
}

bool failed(const ISC_STATUS* status) {
  return status[0] == 1 && status[1] != 0;
}

void check(const ISC_STATUS* status) {
  if (!failed(status)) return;
  const QString text = statusText(status);
  const QString message = engineMessage(
      QSqlError(QString(), text, QSqlError::StatementError, QString::number(status[1])));
  // A conflict with another desk is explained in French already.
  if (message != text) throw Error(message);
  throw Error(QStringLiteral("La base a refusé l'instruction : %1").arg(text));
}

Transaction::Transaction(isc_db_handle database) {
  ISC_STATUS_ARRAY status{};
  isc_start_transaction(status, &handle_, 1, &database, 0, nullptr);
  check(status);
}

Transaction::~Transaction() {
  if (handle_ == 0) return;
  ISC_STATUS_ARRAY ignored{};
  isc_rollback_transaction(ignored, &handle_);
}

void Transaction::commit() {
  ISC_STATUS_ARRAY status{};
  isc_commit_transaction(status, &handle_);
  check(status);
}

Statement::Statement(isc_db_handle database, Transaction& transaction, const QString& sql)
    : database_(database), transaction_(transaction) {
  ISC_STATUS_ARRAY status{};
  isc_dsql_allocate_statement(status, &database_, &handle_);
  check(status);
  try {
    outputArea_ = descriptorArea(1, output_);
    const QByteArray utf8 = sql.toUtf8();
    isc_dsql_prepare(status, transaction_.handle(), &handle_, 0, utf8.constData(), kDialect,
                     output_);
    check(status);
    if (output_->sqld > output_->sqln) {
      outputArea_ = descriptorArea(output_->sqld, output_);
      isc_dsql_describe(status, &handle_, SQLDA_VERSION1, output_);
      check(status);
    }
    buffers_.resize(size_t(output_->sqld));
    nullFlags_.assign(size_t(output_->sqld), 0);
    for (short i = 0; i < output_->sqld; ++i) {
      XSQLVAR& column = output_->sqlvar[i];
      const bool varying = (column.sqltype & ~1) == SQL_VARYING;
      buffers_[size_t(i)].resize(size_t(column.sqllen) + (varying ? sizeof(short) : 0) + 1);
      column.sqldata = buffers_[size_t(i)].data();
      column.sqlind = &nullFlags_[size_t(i)];
    }

    const char item = isc_info_sql_stmt_type;
    std::array<char, 16> info{};
    isc_dsql_sql_info(status, &handle_, 1, &item, short(info.size()), info.data());
    check(status);
    if (info[0] == isc_info_sql_stmt_type) {
      const short length = short(isc_vax_integer(info.data() + 1, 2));
      kind_ = int(isc_vax_integer(info.data() + 3, length));
    }

    XSQLDA* input = nullptr;
    const auto inputArea = descriptorArea(1, input);
    isc_dsql_describe_bind(status, &handle_, SQLDA_VERSION1, input);
    check(status);
    hasParameters_ = input->sqld > 0;
  } catch (...) {
    ISC_STATUS_ARRAY ignored{};
    isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
    throw;
  }
}

Statement::~Statement() {
  ISC_STATUS_ARRAY ignored{};
  isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
}

QStringList Statement::columns() const {
  QStringList names;
  for (short i = 0; i < output_->sqld; ++i) {
    const XSQLVAR& column = output_->sqlvar[i];
    names << QString::fromUtf8(column.aliasname, column.aliasname_length);
  }
  return names;
}

bool Statement::returnsCursor() const {
  return kind_ == isc_info_sql_stmt_select || kind_ == isc_info_sql_stmt_select_for_upd;
}

void Statement::execute() {
  ISC_STATUS_ARRAY status{};
  if (returnsCursor() || output_->sqld == 0)
    isc_dsql_execute(status, transaction_.handle(), &handle_, SQLDA_VERSION1, nullptr);
  else
    isc_dsql_execute2(status, transaction_.handle(), &handle_, SQLDA_VERSION1, nullptr, output_);
  check(status);
}

bool Statement::fetch() {
  constexpr ISC_STATUS kNoMoreRows = 100;
  ISC_STATUS_ARRAY status{};
  if (isc_dsql_fetch(status, &handle_, SQLDA_VERSION1, output_) == kNoMoreRows) return false;
  check(status);
  return true;
}

QVariantList Statement::row() {
  QVariantList values;
  for (short i = 0; i < output_->sqld; ++i) values << value(output_->sqlvar[i]);
  return values;
}

QVariant Statement::value(const XSQLVAR& column) {
  if ((column.sqltype & 1) != 0 && *column.sqlind < 0) return {};
  const char* data = column.sqldata;
  const int characterSet = column.sqlsubtype & 0xff;
  switch (column.sqltype & ~1) {
    case SQL_TEXT:
      return fixedText(data, column.sqllen, characterSet);
    case SQL_VARYING:
      return text(data + sizeof(short), read<short>(data), characterSet);
    case SQL_SHORT:
      return number(read<short>(data), column.sqlscale);
    case SQL_LONG:
      return number(read<ISC_LONG>(data), column.sqlscale);
    case SQL_INT64:
      return number(read<ISC_INT64>(data), column.sqlscale);
    case SQL_FLOAT:
      return double(read<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return read<double>(data);
    case SQL_TIMESTAMP: {  // the DATE of dialect 1, a day and a time of day
      const auto stamp = read<ISC_TIMESTAMP>(data);
      return QDateTime(dayOf(stamp.timestamp_date), timeOf(stamp.timestamp_time));
    }
    case SQL_TYPE_DATE:
      return dayOf(read<ISC_DATE>(data));
    case SQL_TYPE_TIME:
      return timeOf(read<ISC_TIME>(data));
    case SQL_BOOLEAN:
      return read<FB_BOOLEAN>(data) != 0;
    case SQL_BLOB: {
      const QByteArray bytes = readBlob(read<ISC_QUAD>(data));
      return column.sqlsubtype == isc_blob_text ? QVariant(QString::fromUtf8(bytes))
                                                : QVariant(bytes);
    }
    case SQL_NULL:
      return {};
    default:
      throw Error(QStringLiteral("La colonne %1 est d'un type (%2) que ce programme ne sait pas "
                                 "lire.")
                      .arg(QString::fromUtf8(column.aliasname, column.aliasname_length))
                      .arg(column.sqltype & ~1));
  }
}

QByteArray Statement::readBlob(ISC_QUAD id) {
  ISC_STATUS_ARRAY status{};
  isc_blob_handle blob = 0;
  isc_open_blob2(status, &database_, transaction_.handle(), &blob, &id, 0, nullptr);
  check(status);
  QByteArray bytes;
  std::array<char, 8192> segment{};
  for (;;) {
    unsigned short length = 0;
    const ISC_STATUS code = isc_get_segment(
        status, &blob, &length, static_cast<unsigned short>(segment.size()), segment.data());
    if (code != 0 && code != isc_segment) break;  // a segment longer than the buffer goes on
    bytes.append(segment.data(), length);
  }
  const bool complete = status[1] == isc_segstr_eof;
  ISC_STATUS_ARRAY ignored{};
  isc_close_blob(ignored, &blob);
  if (!complete) check(status);
  return bytes;
}

}  // namespace sorel::client
