/*
 * Builds an annex's verification as one ordered list of computations and serves it three ways.
 * Composed, it becomes SQL assignments that BulkWriter applies in one transaction. Folded into a
 * SELECT, it reads rows as verified without writing them. Run in memory, it changes a single row,
 * compiled once for each known annex. verificationSteps fixes the order, and both
 * verificationAssignments and verifiedRows compose it, so the two SQL paths agree. verify and
 * verifyAll require a company and an exercise before they write anything.
 */
#include "annexes/core/verification.h"

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::annexes {
namespace {

// The verification's own steps, in order: padding, defaults, cleared columns, computations.
// The table's post defaults follow, applied by the store like every write.
QList<Computation> verificationSteps(const AnnexDescriptor& annex) {
  QList<Computation> steps;
  // Padding comes first, so the defaults and computations after it see the padded text. Each
  // padded column is padded in place to the width its descriptor gives.
  for (const QString& column : annex.padded)
    steps.append({column, Expr::column(column).padded(annex.column(column).width)});
  steps += asComputations(annex.verifyDefaults);
  // Cleared columns become 0.0 before the computations run, so a computed column that reads one of
  // them sees zero.
  for (const QString& column : annex.cleared) steps.append({column, Expr::constant(0.0)});
  steps += annex.computed;
  return steps;
}

// Each column the steps change, with its final value over the stored row, in table order.
QList<Assignment> verificationAssignments(const AnnexDescriptor& annex) {
  // composed() folds the steps so each column's value is one expression over the stored row. A
  // single UPDATE needs this, because its SET expressions read only the stored values.
  const QHash<QString, Expr> values = composed(verificationSteps(annex));
  QList<Assignment> assignments;
  // Walking annex.columns rather than the hash puts the assignments in table order, whatever order
  // the hash holds them in.
  for (const AnnexColumn& column : annex.columns)
    if (const auto value = values.constFind(column.name); value != values.cend())
      assignments.append(
          {column.name, value->sql(), value->nullable(), value->changesSql(column.name)});
  return assignments;
}

}  // namespace

VerifiedRows verifiedRows(const QSqlDatabase& db, const AnnexDescriptor& annex) {
  VerifiedRows rows;
  QHash<QString, QString> values;
  // Each column's SQL is taken from BulkWriter::withRules() over the same assignments verify()
  // hands to update(). It is keyed by column for the select built below.
  for (const Assignment& a : BulkWriter(db, annex.table).withRules(verificationAssignments(annex)))
    values.insert(a.column, a.sql);
  // A padding is never null: the table's null default never wraps it.
  const QHash<QString, Expr> verified = composed(verificationSteps(annex));
  // A column whose final value is itself padded in place reports its width, so one padded to 40
  // gives 40. Any other column gives 0 and is skipped.
  for (auto it = verified.cbegin(); it != verified.cend(); ++it)
    if (const int width = it.value().paddedWidth(it.key()); width > 0)
      rows.padded.insert(it.key(), width);
  QStringList fields;
  for (const AnnexColumn& column : annex.columns) {
    // A changed column that is not only padded is selected as its expression, cast back to the
    // column's SQL type and aliased to its name. Padded and unchanged columns are read as stored.
    if (values.contains(column.name) && !rows.padded.contains(column.name))
      fields << QStringLiteral("CAST(%1 AS %2) AS %3")
                    .arg(values.value(column.name), column.sqlType, column.name);
    else
      fields << column.name;
  }
  rows.select =
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY NUMEROORDRE")
          .arg(fields.join(QStringLiteral(", ")), annex.table, scopeCondition(annex.companyColumn));
  return rows;
}

const StepProgram& verificationProgram(const AnnexDescriptor& annex) {
  // Those of the seven annexes prepared once: a creation verifies its rows by the thousand.
  static const std::vector<StepProgram> known = [] {
    std::vector<StepProgram> all;
    for (const AnnexDescriptor* a : allAnnexes())
      all.emplace_back(verificationSteps(*a) + asComputations(a->postDefaults));
    return all;
  }();
  // indexOf gives the annex's place in allAnnexes(), the order the vector was built in.
  // applyVerification calls this only for an annex in that list.
  return known[size_t(allAnnexes().indexOf(&annex))];
}

void applyVerification(const AnnexDescriptor& annex, Row& row) {
  // An annex outside the seven gets the same steps uncompiled, run one by one by applyTo().
  if (allAnnexes().contains(&annex))
    verificationProgram(annex).applyTo(row);
  else
    applyTo(row, verificationSteps(annex) + asComputations(annex.postDefaults));
}

int verify(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  requireCompany(scope);
  requireExercise(scope.exercice);
  try {
    // If update() throws, commit() is never reached. The error is rethrown with the annex's name
    // and the statement that no row changed.
    Transaction transaction(db);
    const int changed = BulkWriter(db, annex.table)
                            .update(verificationAssignments(annex),
                                    scopeCondition(annex.companyColumn), scopeParameters(scope));
    transaction.commit();
    return changed;
  } catch (const Error& error) {
    throw Error(QStringLiteral("La vérification de l'%1 a échoué ; aucune ligne n'a été "
                               "modifiée. %2")
                    .arg(annex.name, error.message()));
  }
}

int verifyAll(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  requireExercise(scope.exercice);
  // All seven verifications run inside this Transaction, committed only after the last verify()
  // returns. An error from any of them leaves before the commit.
  Transaction transaction(db);
  int changed = 0;
  for (const AnnexDescriptor* annex : allAnnexes()) changed += verify(db, *annex, scope);
  transaction.commit();
  return changed;
}

bool showsEndMessage(int flag) {
  // Only the value 1 shows the end message; any other flag, 0 included, ends the verification
  // silently.
  return flag == 1;
}

QString endMessage() {
  return QStringLiteral("Vérification Terminée");
}

}  // namespace sorel::annexes
