#pragma once

#include <ibase.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <memory>
#include <vector>

// Statements run through the Firebird client library inside a transaction Qt's driver opened:
// their values filled and read in place (ValueArea), without the driver's binding by name of
// every value. The writes are here; the reads (clientread.h) share the value area, the prepared
// handle and the decoding of days and times. Only the data store uses this header.
namespace sorel::client {

// The values of a prepared statement's parameters or of its output row: one buffer, each value at
// its place as the engine describes it, with its null flag.
class ValueArea {
 public:
  enum class Side { Parameters, Columns };
  // Throws Error with the engine's text when the statement cannot be described.
  ValueArea(isc_stmt_handle& statement, Side side);

  XSQLDA* descriptor() const { return descriptor_; }
  qsizetype size() const { return descriptor_->sqld; }
  XSQLVAR& operator[](qsizetype index) const { return descriptor_->sqlvar[index]; }
  // Whether every value has a type filled and read in place (not a blob or an array).
  bool plain() const { return plain_; }

 private:
  std::unique_ptr<char[]> area_;
  XSQLDA* descriptor_ = nullptr;
  std::vector<char> buffer_;
  std::vector<short> nullFlags_;
  bool plain_ = true;
};

// The SQL dialect of Qt's driver, so that a statement means the same by either path.
constexpr unsigned short kDriverDialect = SQL_DIALECT_V6;

// A statement prepared on an attachment in the driver's dialect, dropped when it goes out of
// scope. Throws Error with the engine's text when it cannot be prepared.
class PreparedHandle {
 public:
  PreparedHandle(isc_db_handle database, isc_tr_handle transaction, const QString& sql);
  ~PreparedHandle();
  PreparedHandle(const PreparedHandle&) = delete;
  PreparedHandle& operator=(const PreparedHandle&) = delete;

  isc_stmt_handle& operator*() { return handle_; }

 private:
  isc_stmt_handle handle_ = 0;
};

// A day as the engine stores it, days since 17 November 1858; a time of day, in ten-thousandths
// of a second since midnight.
QDate dayOf(ISC_DATE days);
QTime timeOf(ISC_TIME fractions);

// Fills a parameter from a QVariant the way Qt's Firebird driver does.
void fill(XSQLVAR& parameter, const QVariant& value);

// One statement with "?" parameters prepared on an attachment, executed in the transaction given
// at each run. Its parameters are filled from QVariants the way Qt's Firebird driver fills them,
// so a row stores the same values by either path.
class PreparedWrite {
 public:
  // Throws Error with the engine's text when the statement cannot be prepared.
  PreparedWrite(isc_db_handle database, isc_tr_handle transaction, const QString& sql);
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;

  // Whether every parameter has a type this class fills (not a blob or an array).
  bool fillable() const { return input_->plain(); }
  qsizetype parameters() const { return input_->size(); }
  void set(qsizetype index, const QVariant& value) { fill((*input_)[index], value); }
  // False, with the engine's text, when the engine refuses the statement (which then wrote
  // nothing).
  bool execute(isc_tr_handle transaction, QString& engineText);

 private:
  PreparedHandle statement_;
  std::unique_ptr<ValueArea> input_;
};

}  // namespace sorel::client
