/*
 * Bulk commands on one annex for a company and exercise: the totals strip, copying the previous
 * year's rows into the active exercise, and deleting all rows or chosen rows. Each command builds
 * its SQL from the AnnexDescriptor's table, company column, totals and cleared columns, binding
 * the Scope's company and exercise as parameters. The writing commands go through BulkWriter
 * inside one Transaction, committed only after their last statement. copyPreviousYear and
 * deleteAll check the company with requireCompany before doing anything else.
 */
#include "annexes/core/annexcommands.h"

#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::annexes {
namespace {

// The exercise must be a year once trimmed, so " 2023 " gives "2022". Text such as "2023A" fails
// toInt and throws, naming the annex, before anything is read or written.
QString previousExercise(const AnnexDescriptor& annex, const Scope& scope) {
  bool ok = false;
  const int year = scope.exercice.trimmed().toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("%1 : l'exercice « %2 » n'est pas une année ; l'année précédente "
                               "ne peut pas être copiée.")
                    .arg(annex.name, scope.exercice));
  return QString::number(year - 1);
}

}  // namespace

// One SELECT computes every total in the descriptor's order. A total without a column becomes
// COUNT(*); one with a column becomes COALESCE(SUM(col), 0e0), so a scope with no rows gives 0
// rather than NULL. Counts are returned as int and sums as double, at the same indexes as
// annex.totals.
QList<QVariant> totals(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  QStringList fields;
  for (const TotalField& total : annex.totals)
    fields << (total.column.isEmpty() ? QStringLiteral("COUNT(*)")
                                      : QStringLiteral("COALESCE(SUM(%1), 0e0)").arg(total.column));
  QSqlQuery query = runQuery(
      db,
      QStringLiteral("SELECT %1 FROM %2 WHERE %3")
          .arg(fields.join(QStringLiteral(", ")), annex.table, scopeCondition(annex.companyColumn)),
      scopeParameters(scope));
  QList<QVariant> values;
  // An aggregate SELECT without GROUP BY returns exactly one row, even over no rows, so the values
  // are read from it directly.
  nextRecord(query);
  for (qsizetype i = 0; i < annex.totals.size(); ++i)
    values << (annex.totals.at(i).column.isEmpty() ? QVariant(query.value(int(i)).toInt())
                                                   : QVariant(query.value(int(i)).toDouble()));
  return values;
}

int copyPreviousYear(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  requireCompany(scope);
  QVariantMap p = scopeParameters(scope);
  p.insert(QStringLiteral("previous"), previousExercise(annex, scope));

  // The copies: last year's row in the active exercise, the cleared columns; the store adds
  // the post defaults.
  QList<Assignment> copies{
      {QStringLiteral("EXERCICE"), QStringLiteral("CAST(:exercice AS %1)")
                                       .arg(annex.column(QStringLiteral("EXERCICE")).sqlType)}};
  // Each cleared column is set to the literal 0.0 in the copy. EXERCICE gets the active exercise,
  // cast to that column's own SQL type.
  for (const QString& column : annex.copyCleared) copies.append({column, sqlLiteral(0.0)});

  Transaction transaction(db);
  // Before any insert, this looks for the lowest order number present in both the previous and the
  // active exercise. Finding one throws, for example when N°Ordre 12 exists in 2022 and in 2023,
  // and nothing is copied.
  const QVariant taken = scalar(
      db,
      QStringLiteral("SELECT FIRST 1 p.NUMEROORDRE FROM %1 p WHERE p.%2 = :codesociete AND "
                     "p.EXERCICE = :previous AND EXISTS (SELECT 1 FROM %1 n WHERE n.%2 = "
                     ":codesociete AND n.EXERCICE = :exercice AND n.NUMEROORDRE = p.NUMEROORDRE) "
                     "ORDER BY p.NUMEROORDRE")
          .arg(annex.table, annex.companyColumn),
      p);
  if (!taken.isNull())
    throw Error(QStringLiteral("%1 : le N°Ordre %2 de l'exercice %3 existe déjà dans l'exercice "
                               "%4 ; aucune ligne n'a été copiée.")
                    .arg(annex.name, taken.toString(),
                         p.value(QStringLiteral("previous")).toString(), scope.exercice));
  // Copies the previous exercise's scoped rows with the assignments above. The count it returns is
  // what the command returns after the commit.
  const int copied =
      BulkWriter(db, annex.table)
          .insertSelected(
              copies,
              QStringLiteral("%1 = :codesociete AND EXERCICE = :previous").arg(annex.companyColumn),
              p);
  transaction.commit();
  return copied;
}

int deleteAll(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  requireCompany(scope);
  Transaction transaction(db);
  const int deleted = BulkWriter(db, annex.table)
                          .remove(scopeCondition(annex.companyColumn), scopeParameters(scope));
  transaction.commit();
  return deleted;
}

int deleteRows(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope,
               const QList<int>& numbers) {
  Transaction transaction(db);
  BulkWriter writer(db, annex.table);
  QVariantMap p = scopeParameters(scope);
  int deleted = 0;
  // Each order number gets its own delete, reusing the parameter map with :numero replaced. The
  // total adds up what each remove returns.
  for (int number : numbers) {
    p.insert(QStringLiteral("numero"), number);
    deleted += writer.remove(
        scopeCondition(annex.companyColumn) + QStringLiteral(" AND NUMEROORDRE = :numero"), p);
  }
  transaction.commit();
  return deleted;
}

}  // namespace sorel::annexes
