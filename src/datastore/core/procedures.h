#pragma once

#include <QSqlDatabase>
#include <QString>

namespace sorel::procedures {

// The database procedures, each committed before it returns so its work is durable at once.

// Erases companies, third parties, employees, bookkeeping, annexes and the summary.
void initialisation(const QSqlDatabase& db);
// Empties the summary table.
void effacerRecap(const QSqlDatabase& db);
// Removes the daily bookkeeping of every other exercise; returns the number of rows removed.
int apurement(const QSqlDatabase& db, const QString& exercice);

}  // namespace sorel::procedures
