#include "withholdings/core/printchoices.h"

#include "datastore/core/error.h"
#include "datastore/core/values.h"

namespace sorel::withholdings {

void checkPeriod(const QDate& from, const QDate& to) {
  if (!from.isValid()) throw Error(QStringLiteral("La date « Du » de la période manque."));
  if (!to.isValid()) throw Error(QStringLiteral("La date « Au » de la période manque."));
  if (from > to)
    throw Error(QStringLiteral("La date « Du » (%1) est postérieure à la date « Au » (%2).")
                    .arg(values::dateText(from), values::dateText(to)));
}

}  // namespace sorel::withholdings
