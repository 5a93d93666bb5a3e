#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QVariant>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/tablerules.h"

namespace sorel::annexes {

// The totals strip of the list window: one value per entry of annex.totals, in order (the row
// count as an integer, each sum as a double, 0 over no rows). One aggregate query.
QList<QVariant> totals(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope);

// "Importation des Données de l'année N-1": copies the rows of the previous exercise into the
// scope's exercise, keeping their order numbers, clearing annex.copyCleared, with the post
// defaults. All or nothing: an order number already used in the exercise stops the copy before
// anything is written, with a message naming it. Returns the number of rows copied.
int copyPreviousYear(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope);

// Deletes every row of the scope, in one transaction. Returns the number of rows deleted.
int deleteAll(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope);
// Deletes the rows of the scope with these order numbers (the rows a search found), in one
// transaction. Returns the number of rows deleted.
int deleteRows(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope,
               const QList<int>& numbers);

}  // namespace sorel::annexes
