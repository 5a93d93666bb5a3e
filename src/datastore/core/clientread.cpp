/*
 * Runs a select directly through the Firebird client library inside the transaction that Qt's
 * driver already has open. The constructor turns ":name" placeholders into "?", prepares the
 * statement on the attachment, and describes the parameter and column areas, refusing blobs and
 * arrays. execute fills the parameters in place and opens the cursor, closing any earlier one
 * first. next fetches each row into the output area, and value decodes the current row's bytes
 * into the QVariant that Qt's driver would give. Each engine call is preceded by
 * interruption::check and runs while an interruption::Running is alive.
 */
#include "datastore/core/clientread.h"

#include <QDateTime>
#include <array>
#include <cmath>
#include <cstring>

#include "datastore/core/clientwrite.h"
#include "datastore/core/dialectonestatement.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/sql.h"

namespace sorel::client {
namespace {

template <typename T>
T stored(const char* data) {
  T value;
  // The bytes are copied rather than cast, so reading a value does not depend on how the buffer is
  // aligned.
  std::memcpy(&value, data, sizeof value);
  return value;
}

// The type Qt's driver gives a column's values, a NULL included: a number with decimals is a
// double (the driver's default precision).
QMetaType driverType(const XSQLVAR& column) {
  const bool scaled = column.sqlscale < 0;
  // The low bit of sqltype only marks a nullable column, so it is masked off before the type is
  // compared.
  switch (column.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
      return QMetaType::fromType<QString>();
    case SQL_LONG:
    case SQL_SHORT:
      // A negative scale means a fixed-point column, such as a stored LONG with two decimals,
      // which the driver gives as a double.
      return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
      return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
      return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_TIME:
      return QMetaType::fromType<QTime>();
    case SQL_TYPE_DATE:
      return QMetaType::fromType<QDate>();
    case SQL_BOOLEAN:
      return QMetaType::fromType<bool>();
    default:
      // An unknown type gives an invalid QMetaType, so its NULL is an untyped QVariant.
      return {};
  }
}

// An exact number as the driver reads it: the stored whole times ten to the scale.
template <typename T>
QVariant exact(const char* data, short scale) {
  const T whole = stored<T>(data);
  // The powers of ten of the scales a column can have, worked out once: a long read scales
  // every amount it reads.
  static const std::array<double, 19> kTenths = [] {
    std::array<double, 19> powers{};
    // Entry i holds 10 to the power -i, covering scales 0 down to -18.
    for (size_t i = 0; i < powers.size(); ++i) powers[i] = std::pow(10.0, -int(i));
    return powers;
  }();
  // For example, a stored 12345 with scale -2 gives 12345 × 0.01 = 123.45; a scale below -18 falls
  // back to std::pow.
  if (scale < 0)
    return double(whole) *
           (size_t(-scale) < kTenths.size() ? kTenths[size_t(-scale)] : std::pow(10.0, scale));
  // A scale of zero or more keeps the integer type, as the driver does.
  return QVariant(whole);
}

// The statement with each ":name" placeholder made "?" (what is quoted left alone), and the names
// in their order.
QString positional(const QString& sql, QStringList& names) {
  QString out;
  out.reserve(sql.size());
  QChar quote;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    // Inside quotes every character is copied until the matching quote, so ':x' in a literal stays
    // text.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
      qsizetype end = i + 1;
      while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
      names << sql.mid(i + 1, end - i - 1);
      out += u'?';
      // Setting i to end - 1 lets the loop's ++i resume just after the name. For example, "A =
      // :code AND B = ':x'" gives "A = ? AND B = ':x'" and the names ["code"]; a name used twice
      // is listed twice.
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

PreparedRead::PreparedRead(const QSqlDatabase& db, const QString& sql)
    : transaction_(transactionHandle(db)) {
  // A zero handle means the connection has no open transaction, so there is no snapshot to read
  // in.
  if (transaction_ == 0)
    throw Error(QStringLiteral("Lecture impossible hors d'une transaction ouverte : %1").arg(sql));
  statement_ =
      std::make_unique<PreparedHandle>(attachmentHandle(db), transaction_, positional(sql, names_));
  input_ = std::make_unique<ValueArea>(**statement_, ValueArea::Side::Parameters);
  output_ = std::make_unique<ValueArea>(**statement_, ValueArea::Side::Columns);
  if (!input_->plain() || !output_->plain())
    throw Error(QStringLiteral("Lecture impossible d'un BLOB ou d'un tableau : %1").arg(sql));
}

PreparedRead::~PreparedRead() = default;

void PreparedRead::execute(const QVariantList& parameters) {
  // A missing parameter gives an invalid QVariant, which fill sends as NULL; extra parameters are
  // ignored.
  for (qsizetype i = 0; i < input_->size(); ++i) fill((*input_)[i], parameters.value(i));
  ISC_STATUS_ARRAY status{};
  // Any cursor still open from an earlier execute is closed first, so one prepared statement can
  // run many times.
  if (open_) isc_dsql_free_statement(status, &**statement_, DSQL_close);
  open_ = false;
  interruption::check();
  {
    const interruption::Running running;
    isc_dsql_execute(status, &transaction_, &**statement_, SQLDA_VERSION1, input_->descriptor());
  }
  // When the call failed, interruption::check gets the first chance to throw before check(status)
  // throws with the engine's text.
  if (failed(status)) interruption::check();
  check(status);
  // open_ is set only after success, so a failed execute leaves no cursor to close next time.
  open_ = true;
}

void PreparedRead::execute(const QVariantMap& parameters) {
  QVariantList values;
  for (const QString& name : std::as_const(names_)) values << parameters.value(name);
  execute(values);
}

bool PreparedRead::next() {
  interruption::check();
  ISC_STATUS_ARRAY status{};
  ISC_STATUS result = 0;
  {
    const interruption::Running running;
    result = isc_dsql_fetch(status, &**statement_, SQLDA_VERSION1, output_->descriptor());
  }
  // The fetch result 100 marks the end of the rows and is not an error.
  if (result == 100) return false;
  if (failed(status)) interruption::check();
  check(status);
  return true;
}

qsizetype PreparedRead::columns() const {
  return output_->size();
}

QString PreparedRead::columnName(qsizetype index) const {
  const XSQLVAR& column = (*output_)[index];
  return QString::fromUtf8(column.aliasname, column.aliasname_length);
}

QVariant PreparedRead::value(qsizetype index) const {
  const XSQLVAR& column = (*output_)[index];
  // A NULL needs both the nullable bit and a nonzero indicator; it keeps the column's type through
  // driverType.
  if ((column.sqltype & 1) != 0 && *column.sqlind != 0) return QVariant(driverType(column));
  const char* data = column.sqldata;
  switch (column.sqltype & ~1) {
    case SQL_VARYING:
      // A VARCHAR starts with a short holding its byte length, followed by the bytes.
      return QString::fromUtf8(data + sizeof(short), stored<short>(data));
    case SQL_TEXT:
      // Padded to four bytes a character (the connection is UTF-8): cut to its characters.
      return QString::fromUtf8(data, column.sqllen).left(column.sqllen / 4);
    case SQL_INT64:
      return exact<qint64>(data, column.sqlscale);
    case SQL_LONG:
      if (column.sqllen == 4) return exact<qint32>(data, column.sqlscale);
      return QVariant(stored<qint64>(data));
    case SQL_SHORT:
      if (column.sqlscale < 0) return exact<qint16>(data, column.sqlscale);
      // An unscaled SMALLINT is widened to int, the type the driver gives.
      return QVariant(int(stored<qint16>(data)));
    case SQL_FLOAT:
      return double(stored<float>(data));
    case SQL_DOUBLE:
      return stored<double>(data);
    case SQL_TIMESTAMP: {
      const auto moment = stored<ISC_TIMESTAMP>(data);
      return QDateTime(dayOf(moment.timestamp_date), timeOf(moment.timestamp_time));
    }
    case SQL_TYPE_TIME:
      return timeOf(stored<ISC_TIME>(data));
    case SQL_TYPE_DATE:
      return dayOf(stored<ISC_DATE>(data));
    case SQL_BOOLEAN:
      return stored<FB_BOOLEAN>(data) != FB_FALSE;
    default:
      return {};
  }
}

}  // namespace sorel::client
