#pragma once

#include <ibase.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

// The Firebird client calls behind DialectOneConnection: statements prepared in SQL dialect 1 and
// their output read into QVariants. Only the data store uses this header.
namespace sorel::client {

// The SQL dialect of the base: DATE holds a day and a time of day, "text" is a string.
constexpr unsigned short kDialect = 1;

// A zeroed area for an XSQLDA of `count` columns (at least one), `descriptor` pointing into it.
std::unique_ptr<char[]> descriptorArea(short count, XSQLDA*& descriptor);

// The engine's text for a failed call, every line of it.
QString statusText(const ISC_STATUS* status);
// Whether the status vector reports a failure.
bool failed(const ISC_STATUS* status);
// Throws Error, in French with the engine's text, when the status vector reports a failure.
void check(const ISC_STATUS* status);

// One transaction on an attachment, rolled back when it goes out of scope uncommitted. Started
// without parameters, so it waits for another desk's rows with the program's lock timeout.
class Transaction {
 public:
  explicit Transaction(isc_db_handle database);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  isc_tr_handle* handle() { return &handle_; }
  void commit();

 private:
  isc_tr_handle handle_ = 0;
};

// One statement prepared in dialect 1 inside a transaction, with room for one row of output.
class Statement {
 public:
  Statement(isc_db_handle database, Transaction& transaction, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The kind the engine gives the statement: isc_info_sql_stmt_select, _exec_procedure, …
  int kind() const { return kind_; }
  // Whether the statement has "?" placeholders waiting for values.
  bool hasParameters() const { return hasParameters_; }
  // Whether the statement is a select, whose rows are read one by one after execute().
  bool returnsCursor() const;
  // The names of the output columns (their aliases), empty for a statement without output.
  QStringList columns() const;

  // Runs the statement: a select opens its cursor; any other statement with output columns
  // (a procedure call, a write with RETURNING) receives its one output row.
  void execute();
  // Reads the next row of an opened select; false after the last one.
  bool fetch();
  // The values of the current output row, NULL as a null QVariant.
  QVariantList row();

 private:
  QVariant value(const XSQLVAR& column);
  QByteArray readBlob(ISC_QUAD id);

  isc_db_handle database_;
  Transaction& transaction_;
  isc_stmt_handle handle_ = 0;
  int kind_ = 0;
  bool hasParameters_ = false;
  std::unique_ptr<char[]> outputArea_;  // the XSQLDA describing the output columns
  XSQLDA* output_ = nullptr;
  std::vector<std::vector<char>> buffers_;  // one per output column
  std::vector<short> nullFlags_;
};

}  // namespace sorel::client
