#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace sorel {

// What one statement typed by an administrator produced.
struct ScriptResult {
  bool isSelect = false;
  QStringList columns;
  QList<QStringList> rows;  // values as text, in column order
  QString message;          // "Sql Exécuté" for a statement that returns no rows
};

// Runs one statement and commits it when it succeeds; a rejected statement throws Error with the
// engine's message and commits nothing.
ScriptResult runScript(const QSqlDatabase& db, const QString& statement);

// A value as the script runner prints it: dates as yyyy-MM-dd (with the time when it has one),
// numbers without exponent noise, NULL as an empty text.
QString displayText(const QVariant& value);

}  // namespace sorel
