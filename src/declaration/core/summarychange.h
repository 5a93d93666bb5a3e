#pragma once

#include <QSqlDatabase>
#include <QString>

#include "datastore/core/row.h"

namespace sorel::declaration {

// "Valider" of the summary window: the base and the withheld amount of summary line `ordre`, as
// typed ("1 234,500" or "1234.5" dinars), written into ZONE2 and ZONE4 in the amount format of
// the filing files. An empty box leaves its zone as it is. Nothing else is recomputed: neither
// the total line nor the withholding types' totals. A box that holds no amount the files can
// carry throws Error naming the box and the value, and nothing is written.
// The company's own summary is changed, then copied to TABLEAURECAPITULATIF as the last summary
// (the types' totals are left as computed).
void changeSummaryAmounts(const QSqlDatabase& db, const Scope& scope, int ordre,
                          const QString& base, const QString& withheld);

}  // namespace sorel::declaration
