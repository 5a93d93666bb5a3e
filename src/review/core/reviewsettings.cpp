/*
 * Stores the declaration's legal due day in ECHEANCELEGALE, in the row whose OBLIGATION is
 * DECLARATION, and registers the reconciliation as a check before filing. declarationDueDay reads
 * that row, and the defaults of 28 February apply when there is no row. saveDeclarationDueDay
 * validates the day and month against a leap year before it inserts or updates the row in one
 * transaction.
 */
#include "review/core/reviewsettings.h"

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "declaration/core/preflight.h"
#include "review/core/reconciliation.h"

namespace sorel::review {
namespace {

const QString kTable = QStringLiteral("ECHEANCELEGALE");
const Row kDeclaration{{QStringLiteral("OBLIGATION"), QStringLiteral("DECLARATION")}};

// Runs a full reconcile each time the check is run and turns each differing line into one warning.
QList<Problem> reconciliationWarnings(const QSqlDatabase& db, const ActiveCompany& company) {
  QList<Problem> warnings;
  const Reconciliation year = reconcile(db, company);
  // A company that keeps only its annexes here has nothing to set them against.
  if (!year.keepsBookkeeping()) return warnings;
  for (const BeneficiaryLine& line : year.differences())
    warnings << Problem{.severity = Problem::Severity::Warning,
                        .place = differencePlace(line),
                        .message = differenceMessage(line)};
  return warnings;
}

}  // namespace

void registerRules() {
  // A static flag makes every call after the first return at once, so the rule and the check are
  // added only once.
  static bool done = false;
  if (done) return;
  done = true;
  RuleBook::add({kTable, {QStringLiteral("OBLIGATION")}, {}, {}, {}});
  declaration::addCheck(reconciliationWarnings);
}

QDate DueDay::forExercise(int exercise) const {
  const QDate first(exercise + 1, month, 1);
  // The day is clamped to the month's length. For day 29 of month 2 in a year whose February has
  // 28 days, min(29, 28) is 28, so the result is the first of the month plus 27 days, the 28th.
  return first.addDays(qMin(day, first.daysInMonth()) - 1);
}

DueDay declarationDueDay(const QSqlDatabase& db) {
  const Row row = RecordStore(db).fetch(kTable, kDeclaration);
  DueDay due;
  // With no stored row, the struct's defaults (day 28, month 2) are returned.
  if (!row.isEmpty()) {
    due.day = row.value(QStringLiteral("JOUR")).toInt();
    due.month = row.value(QStringLiteral("MOIS")).toInt();
  }
  return due;
}

void saveDeclarationDueDay(const QSqlDatabase& db, const DueDay& due) {
  // 2000 is a leap year: 29 February is a day the setting may name.
  if (!QDate(2000, due.month, 1).isValid() || due.day < 1 ||
      due.day > QDate(2000, due.month, 1).daysInMonth())
    throw Error(QStringLiteral("Échéance de la déclaration : %1/%2 n'est pas un jour de l'année "
                               "(jour/mois attendus).")
                    .arg(due.day)
                    .arg(due.month));
  RecordStore store(db);
  // The existence check and the write happen in one transaction, so the post updates the row just
  // seen or inserts it when it was absent.
  Transaction transaction(db);
  const bool exists = !store.fetch(kTable, kDeclaration).isEmpty();
  Row row = kDeclaration;
  row.insert(QStringLiteral("JOUR"), due.day);
  row.insert(QStringLiteral("MOIS"), due.month);
  // An empty key row asks for an insert, and kDeclaration as the key updates the existing row.
  store.post(kTable, row, exists ? kDeclaration : Row());
  transaction.commit();
}

}  // namespace sorel::review
