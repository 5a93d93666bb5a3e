#pragma once

#include <ibase.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// A select read through the Firebird client library inside the connection's open Transaction:
// the rows of a long read come by position, without the driver's cache of every value and its
// copies. Only the data store and the commands reading rows by the thousand use this header.
namespace sorel::client {

class PreparedHandle;
class ValueArea;

class PreparedRead {
 public:
  // Prepares the select ("?" placeholders, or ":name" ones as QSqlQuery takes them) on the
  // connection's attachment, to run in the
  // connection's open Transaction: the same snapshot as the driver's statements, no transaction
  // of its own. Throws Error with the engine's text, or when no Transaction is open.
  PreparedRead(const QSqlDatabase& db, const QString& sql);
  ~PreparedRead();
  PreparedRead(const PreparedRead&) = delete;
  PreparedRead& operator=(const PreparedRead&) = delete;

  // Opens the rows, the parameters given in the order of the placeholders as QSqlQuery binds
  // them. Throws Error with the engine's text.
  void execute(const QVariantList& parameters);
  // The same for ":name" placeholders, each bound to the value of its name.
  void execute(const QVariantMap& parameters);
  // Moves to the next row; false after the last one. A failure while reading throws Error.
  bool next();

  qsizetype columns() const;
  // The name of a column (its alias when it has one), as the statement spells it.
  QString columnName(qsizetype column) const;
  // The column of the current row as fieldValue() gives it from QSqlQuery: the same type and
  // value, NULL as a null QVariant of the column's type, a CHAR cut to its characters.
  QVariant value(qsizetype column) const;

 private:
  isc_tr_handle transaction_ = 0;
  std::unique_ptr<PreparedHandle> statement_;
  std::unique_ptr<ValueArea> input_;
  std::unique_ptr<ValueArea> output_;
  QStringList names_;  // of the ":name" placeholders, in their order
  bool open_ = false;
};

}  // namespace sorel::client
