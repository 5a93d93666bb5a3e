/*
 * Holds the pieces shared by direct reads and writes through the Firebird client library.
 * ValueArea asks the engine to describe a statement's parameters or columns, enlarges the
 * descriptor when needed, and points every value at its slot in one buffer and at its null flag.
 * PreparedHandle owns the statement handle and drops it. PreparedWrite pairs a handle with its
 * parameter area: set fills each value through fill, and execute runs the statement in a given
 * transaction, returning the engine's text instead of throwing. fill converts a QVariant as Qt's
 * driver does, including days counted from the engine's day zero and times in ten-thousandths of a
 * second.
 */
#include "datastore/core/clientwrite.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <cstring>

#include "datastore/core/dialectonestatement.h"
#include "datastore/core/error.h"

namespace sorel::client {
namespace {

// A value the driver sends as NULL: besides a null QVariant, a null text or byte array, an
// invalid date, time or date and time.
bool sentAsNull(const QVariant& value) {
  if (value.isNull()) return true;
  switch (value.typeId()) {
    case QMetaType::QString:
      // Only a null QString is NULL; an empty but non-null text is sent as text.
      return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
      return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
      return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate:
      return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
      return !static_cast<const QTime*>(value.constData())->isValid();
    case QMetaType::QUuid:
      return static_cast<const QUuid*>(value.constData())->isNull();
    default:
      return false;
  }
}

template <typename T>
void store(char* data, T value) {
  std::memcpy(data, &value, sizeof value);
}

// An exact number with `scale` digits after the point (scale < 0), rounded half up as the driver
// does; a whole one as it is.
template <typename T>
void storeScaled(char* data, const QVariant& value, short scale, T whole) {
  if (scale < 0)
    store(data, T(std::floor(0.5 + value.toDouble() * std::pow(10.0, -scale))));
  else
    store(data, whole);
}

ISC_TIME timeOfDay(const QTime& time) {
  // Milliseconds times ten gives ten-thousandths; for example, 1.5 seconds past midnight is 1500
  // ms, stored as 15000.
  return ISC_TIME(QTime(0, 0).msecsTo(time) * 10);
}

// The text in the connection's UTF-8, a VARCHAR cut to its bytes, a CHAR padded with spaces.
void storeText(char* data, const QString& text, short length, bool varying) {
  QByteArray bytes = text.toUtf8();
  if (varying) {
    // The text is cut at length bytes, and the stored leading short holds how many bytes were
    // used.
    const auto used = short(std::min<qsizetype>(bytes.size(), length));
    store(data, used);
    std::memcpy(data + sizeof(short), bytes.constData(), size_t(used));
    return;
  }
  // With truncation on, leftJustified pads with spaces up to length bytes or cuts to length bytes,
  // so exactly length bytes are copied.
  bytes = bytes.leftJustified(length, ' ', true);
  std::memcpy(data, bytes.constData(), size_t(length));
}

const QDate& dayZero() {
  static const QDate day(1858, 11, 17);
  return day;
}

}  // namespace

QDate dayOf(ISC_DATE days) {
  return dayZero().addDays(days);
}

QTime timeOf(ISC_TIME fractions) {
  // Dividing by ten gives milliseconds, dropping the last digit of precision.
  return QTime::fromMSecsSinceStartOfDay(int(fractions / 10));
}

ValueArea::ValueArea(isc_stmt_handle& statement, Side side) {
  const auto describe = [&] {
    ISC_STATUS_ARRAY status{};
    if (side == Side::Parameters)
      isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, descriptor_);
    else
      isc_dsql_describe(status, &statement, SQLDA_VERSION1, descriptor_);
    check(status);
  };
  // The first describe uses a one-slot area just to learn how many values there are.
  area_ = descriptorArea(1, descriptor_);
  describe();
  // For example, five columns make the first describe report sqld 5 against sqln 1, so the area is
  // rebuilt with five slots and described again.
  if (descriptor_->sqld > descriptor_->sqln) {
    area_ = descriptorArea(descriptor_->sqld, descriptor_);
    describe();
  }
  // One buffer for every value, each at an offset aligned for any of the types.
  std::vector<size_t> offsets;
  size_t size = 0;
  for (short i = 0; i < descriptor_->sqld; ++i) {
    const XSQLVAR& value = descriptor_->sqlvar[i];
    const short type = short(value.sqltype & ~1);
    if (type == SQL_BLOB || type == SQL_ARRAY) plain_ = false;
    offsets.push_back(size);
    // Each slot is rounded up to a multiple of 8, and a VARCHAR gets room for its length short.
    // For example, sqllen 40 plus 2 gives 42, which rounds to 48.
    size += (size_t(value.sqllen) + (type == SQL_VARYING ? sizeof(short) : 0) + 7) & ~7u;
  }
  // The buffer has at least one byte, even for a statement with no values.
  buffer_.assign(std::max<size_t>(size, 1), 0);
  nullFlags_.assign(size_t(descriptor_->sqld), 0);
  // The pointers are set only after the buffer has its final size, because assign may reallocate
  // it; the buffer is not resized afterwards.
  for (short i = 0; i < descriptor_->sqld; ++i) {
    descriptor_->sqlvar[i].sqldata = buffer_.data() + offsets[size_t(i)];
    descriptor_->sqlvar[i].sqlind = &nullFlags_[size_t(i)];
  }
}

PreparedHandle::PreparedHandle(isc_db_handle database, isc_tr_handle transaction,
                               const QString& sql) {
  ISC_STATUS_ARRAY status{};
  isc_dsql_allocate_statement(status, &database, &handle_);
  check(status);
  const QByteArray utf8 = sql.toUtf8();
  // The statement is prepared in kDriverDialect, so it parses the same as through the driver.
  isc_dsql_prepare(status, &transaction, &handle_, 0, utf8.constData(), kDriverDialect, nullptr);
  // When the prepare fails, the allocated handle is dropped here, because no destructor runs for a
  // constructor that throws.
  if (!failed(status)) return;
  // The drop's own status is ignored, so check reports the prepare error.
  ISC_STATUS_ARRAY ignored{};
  isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
  check(status);
}

PreparedHandle::~PreparedHandle() {
  ISC_STATUS_ARRAY ignored{};
  isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
}

// statement_ is declared first, so the handle exists before input_ describes its parameters.
PreparedWrite::PreparedWrite(isc_db_handle database, isc_tr_handle transaction, const QString& sql)
    : statement_(database, transaction, sql),
      input_(std::make_unique<ValueArea>(*statement_, ValueArea::Side::Parameters)) {}

void fill(XSQLVAR& parameter, const QVariant& value) {
  const bool null = sentAsNull(value);
  if ((parameter.sqltype & 1) != 0) {
    *parameter.sqlind = null ? -1 : 0;
    if (null) return;
  }
  // A null for a column that takes none goes as the type's zero or empty text, as by the driver.
  char* data = parameter.sqldata;
  switch (parameter.sqltype & ~1) {
    case SQL_INT64:
      storeScaled<qint64>(data, value, parameter.sqlscale, value.toLongLong());
      break;
    case SQL_LONG:
      // A LONG of 4 bytes is a 32-bit value that may be scaled; any other length is written as a
      // 64-bit value.
      if (parameter.sqllen == 4)
        storeScaled<qint32>(data, value, parameter.sqlscale, qint32(value.toInt()));
      else
        store<qint64>(data, value.toLongLong());
      break;
    case SQL_SHORT:
      storeScaled<qint16>(data, value, parameter.sqlscale, qint16(value.toInt()));
      break;
    case SQL_FLOAT:
      store(data, value.toFloat());
      break;
    case SQL_DOUBLE:
      store(data, value.toDouble());
      break;
    case SQL_TIMESTAMP: {
      const QDateTime moment = value.toDateTime();
      store(data,
            ISC_TIMESTAMP{ISC_DATE(dayZero().daysTo(moment.date())), timeOfDay(moment.time())});
      break;
    }
    case SQL_TYPE_DATE:
      store(data, ISC_DATE(dayZero().daysTo(value.toDate())));
      break;
    case SQL_TYPE_TIME:
      store(data, timeOfDay(value.toTime()));
      break;
    case SQL_VARYING:
    case SQL_TEXT:
      // sqllen counts bytes for text, which matches the UTF-8 bytes storeText writes.
      storeText(data, value.toString(), parameter.sqllen, (parameter.sqltype & ~1) == SQL_VARYING);
      break;
    case SQL_BOOLEAN:
      store(data, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
      break;
    default:
      break;
  }
}

// The transaction is given at each run, and a refusal is returned as false with statusText, so the
// caller chooses how to report it.
bool PreparedWrite::execute(isc_tr_handle transaction, QString& engineText) {
  ISC_STATUS_ARRAY status{};
  isc_dsql_execute(status, &transaction, &*statement_, SQLDA_VERSION1, input_->descriptor());
  if (!failed(status)) return true;
  engineText = statusText(status);
  return false;
}

}  // namespace sorel::client
