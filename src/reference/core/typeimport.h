#pragma once

#include <QSqlDatabase>
#include <QString>

namespace sorel {

// Copies every withholding type of another declaration database into this one: a type present
// in both is overwritten column by column, a new one is added, a type the other database lacks is
// left alone. Running it twice gives what running it once gave. All or nothing: one transaction.
// Returns the number of types copied; throws Error in French (the other file cannot be opened,
// or a type is refused).
int importWithholdingTypes(const QSqlDatabase& db, const QString& otherDatabasePath);

}  // namespace sorel
