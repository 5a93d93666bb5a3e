/*
 * Writes amounts typed by hand into one row of the company's own summary, then refreshes the
 * shared copy from it. amountZone turns each box's text into the amount format of the filing
 * files. Both boxes are parsed before the transaction opens, so a bad box throws before anything
 * is written. changeSummaryAmounts then updates ZONE2 and ZONE4 together and commits. Only after
 * that does it call publishSummary, which runs its own transaction.
 */
#include "declaration/core/summarychange.h"

#include <optional>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/filingformat.h"
#include "declaration/core/summary.h"

namespace sorel::declaration {
namespace {

// The zone of an amount typed in the box `caption`; none when the box is empty.
std::optional<QString> amountZone(const QString& caption, const QString& typed) {
  // Spaces are dropped and a comma becomes the decimal point, so "1 234,500" is read as "1234.500"
  // and parses to 1234.5.
  QString text;
  for (const QChar c : typed)
    if (!c.isSpace()) text += c == QLatin1Char(',') ? QLatin1Char('.') : c;
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const double dinars = text.toDouble(&ok);
  try {
    if (ok) return filing::amountText(dinars);
  } catch (const filing::FormatFault& fault) {
    throw Error(QStringLiteral("%1 : « %2 » ne peut pas être déclaré (%3).")
                    .arg(caption, typed, fault.reason()));
  }
  throw Error(QStringLiteral("%1 : « %2 » n'est pas un montant.").arg(caption, typed));
}

}  // namespace

void changeSummaryAmounts(const QSqlDatabase& db, const Scope& scope, int ordre,
                          const QString& base, const QString& withheld) {
  requireCompany(scope);
  const std::optional<QString> zone2 = amountZone(QStringLiteral("Montants Bruts"), base);
  const std::optional<QString> zone4 = amountZone(QStringLiteral("Montants Retenues"), withheld);
  Transaction transaction(db);
  // Only the literals "ZONE2" and "ZONE4" reach the %1 in the statement. An empty optional (empty
  // box) skips its update and leaves that zone as stored.
  const auto write = [&](const char* zone, const std::optional<QString>& value) {
    if (!value) return;
    runQuery(db,
             QStringLiteral("UPDATE RECAPSOCIETE SET %1 = :value WHERE CODESOCIETE = :code AND "
                            "EXERCICE = :exercice AND ORDRE = :ordre")
                 .arg(QLatin1String(zone)),
             {{QStringLiteral("value"), *value},
              {QStringLiteral("code"), scope.codeSociete},
              {QStringLiteral("exercice"), scope.exercice},
              {QStringLiteral("ordre"), ordre}});
  };
  write("ZONE2", zone2);
  write("ZONE4", zone4);
  transaction.commit();
  // This runs after commit because publishSummary needs to be outside any other transaction.
  // readSummary re-reads every stored row, so the copy matches what was just written. Passing
  // false leaves the types' TOTALBASE and TOTALRETENUE as last computed.
  publishSummary(db, readSummary(db, scope), false);
}

}  // namespace sorel::declaration
