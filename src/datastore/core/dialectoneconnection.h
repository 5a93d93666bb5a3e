#pragma once

#include <QString>
#include <QStringList>

namespace sorel {

// A direct connection through the Firebird client library, for the work the Qt driver cannot do:
// creating a database and running DDL in SQL dialect 1 (where DATE holds a time of day too).
// Every statement runs and commits in a transaction of its own.
class DialectOneConnection {
 public:
  // Creates the database file (UTF8, dialect 1, page size 8192) and stays attached to it.
  static DialectOneConnection create(const QString& connectionString, const QString& password);
  static DialectOneConnection attach(const QString& connectionString, const QString& password);

  DialectOneConnection(DialectOneConnection&& other) noexcept;
  DialectOneConnection& operator=(DialectOneConnection&&) = delete;
  ~DialectOneConnection();

  // Runs statements in order, all in one transaction; throws Error naming the failing one.
  void execute(const QStringList& statements);
  void detach();
  // Detaches and deletes the database file: used to leave nothing half-built behind.
  void drop();

 private:
  DialectOneConnection() = default;
  unsigned int handle_ = 0;
};

// Splits a script into statements at its terminator (";" unless SET TERM changes it),
// dropping comments-only pieces and the SET TERM lines themselves.
QStringList splitSqlScript(const QString& script);

}  // namespace sorel
