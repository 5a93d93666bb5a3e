#pragma once

#include <QSqlDatabase>
#include <QString>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/row.h"

namespace sorel::building {

// A new row of the annex with its company, exercise and the annex's after-insert defaults; the
// caller gives its NUMEROORDRE.
Row newAnnexRow(const annexes::AnnexDescriptor& annex, const Scope& scope);

// Posts the row through the annex's record rules. On refusal throws Error with `context` (who
// and what the row is) before the store's own message.
void postAnnexRow(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex, Row& row,
                  const QString& context);

// The order numbers of the scope's rows of the annex, ascending.
QList<int> existingNumbers(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex,
                           const Scope& scope);

}  // namespace sorel::building
