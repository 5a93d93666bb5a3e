/*
 * Seeds, writes and lists rows of one annex table for a company and exercise. newAnnexRow fills in
 * the scope's company and exercise and then applies the table's after-insert rule. AnnexWriter
 * hands rows to a BulkWriter and rewraps refusals. existingNumbers reads the scope's NUMEROORDRE
 * values in ascending order.
 */
#include "building/core/annexrowbuilder.h"

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::building {

Row newAnnexRow(const annexes::AnnexDescriptor& annex, const Scope& scope) {
  Row row;
  row.insert(annex.companyColumn, scope.codeSociete);
  row.insert(QStringLiteral("EXERCICE"), scope.exercice);
  const TableRules& rules = RuleBook::forTable(annex.table);
  if (rules.afterInsert) rules.afterInsert(row, scope);
  return row;
}

AnnexWriter::AnnexWriter(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex)
    : annex_(annex), inserter_(db, annex.table) {}

void AnnexWriter::insert(Row& row, const QString& context) {
  try {
    inserter_.insert(row);
  } catch (const Error& error) {
    // The store's message is kept and prefixed, so a refused row reads "context, annex name :
    // message".
    throw Error(QStringLiteral("%1, %2 : %3").arg(context, annex_.name, error.message()));
  }
}

void AnnexWriter::add(QVariantList values, const QString& context) {
  inserter_.add(std::move(values), QStringLiteral("%1, %2").arg(context, annex_.name));
}

QList<int> existingNumbers(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex,
                           const Scope& scope) {
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT NUMEROORDRE FROM %1 WHERE %2 ORDER BY NUMEROORDRE")
                   .arg(annex.table, scopeCondition(annex.companyColumn)),
               scopeParameters(scope));
  QList<int> numbers;
  while (nextRecord(query)) numbers.append(query.value(0).toInt());
  return numbers;
}

}  // namespace sorel::building
