#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "datastore/core/tablerules.h"
#include "datastore/core/tdatadeclaration.h"

// Readable failure output for Qt strings in GoogleTest assertions.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace sorel::test {

// A fresh declaration database in a temporary folder, with its CheminBase.ini, opened through
// the data module. Embedded by default; when SOREL_TEST_SERVER ("host/port") is set the same
// database is created and reached through that Firebird server.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();

  TDatadeclaration& data() { return *data_; }
  QSqlDatabase db() const { return data_->database(); }
  QString folder() const { return dir_.path(); }
  QString iniPath() const { return iniPath_; }
  // The Rep value written into the ini (local folder or "host/port:folder").
  QString rep() const { return rep_; }
  bool overServer() const { return !server_.isEmpty(); }

  // A second, independent connection to the same database (another program's view).
  QSqlDatabase secondConnection(const QString& name = QStringLiteral("second"));

  // Runs sorel-cli with --ini pointing at this database; returns exit code, fills out and err.
  int cli(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr);

  // The company 1234567AM000, exercise 2023, as the tests' usual scope.
  static Scope scope() { return {QStringLiteral("1234567AM000"), QStringLiteral("2023")}; }

 private:
  QTemporaryDir dir_;
  QString server_;
  QString rep_;
  QString iniPath_;
  std::unique_ptr<TDatadeclaration> data_;
  QStringList extraConnections_;
};

// Writes a CheminBase.ini with the given Rep (and optional Modelessexcel) into folder.
QString writeIni(const QString& folder, const QString& rep, const QString& excel = {});

}  // namespace sorel::test
