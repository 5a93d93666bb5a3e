#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "datastore/core/row.h"

namespace sorel {

// How many rows a command removed from one table.
struct TableCount {
  QString table;
  int rows = 0;
};

}  // namespace sorel

namespace sorel::procedures {

// The database procedures, each committed before it returns so its work is durable at once.

// Erases companies, third parties, employees, bookkeeping, annexes and the summary.
void initialisation(const QSqlDatabase& db);
// Empties the summary table.
void effacerRecap(const QSqlDatabase& db);
// Removes the daily bookkeeping of the scope's company in its exercises before the scope's (its
// later exercises and the other companies are left alone); returns the rows removed from each of
// the five tables. Refused without a company; a procedure that does not account for every table is
// a failure, and nothing is removed.
QList<TableCount> apurement(const QSqlDatabase& db, const Scope& scope);

}  // namespace sorel::procedures
