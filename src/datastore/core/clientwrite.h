#pragma once

#include <ibase.h>

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// A write statement run through the Firebird client library inside a transaction Qt's driver
// opened: the bulk writes fill its parameters in place, without the driver's binding by name of
// every value. Only the data store uses this header.
namespace sorel::client {

// One statement with "?" parameters prepared on an attachment, executed in the transaction given
// at each run. Its parameters are filled from QVariants the way Qt's Firebird driver fills them,
// so a row stores the same values by either path.
class PreparedWrite {
 public:
  // Throws Error with the engine's text when the statement cannot be prepared.
  PreparedWrite(isc_db_handle database, isc_tr_handle transaction, const QString& sql);
  ~PreparedWrite();
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;

  // Whether every parameter has a type this class fills (not a blob or an array).
  bool fillable() const { return fillable_; }
  qsizetype parameters() const { return input_->sqld; }
  void set(qsizetype index, const QVariant& value);
  // False, with the engine's text, when the engine refuses the statement (which then wrote
  // nothing).
  bool execute(isc_tr_handle transaction, QString& engineText);

 private:
  isc_stmt_handle handle_ = 0;
  std::unique_ptr<char[]> inputArea_;
  XSQLDA* input_ = nullptr;
  std::vector<char> buffer_;
  std::vector<short> nullFlags_;
  bool fillable_ = true;
};

}  // namespace sorel::client
