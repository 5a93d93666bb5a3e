#include "datastore/core/procedures.h"

#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::procedures {

void initialisation(const QSqlDatabase& db) {
  Transaction transaction(db);
  runQuery(db, QStringLiteral("EXECUTE PROCEDURE INITIALISATION"));
  transaction.commit();
}

void effacerRecap(const QSqlDatabase& db) {
  Transaction transaction(db);
  runQuery(db, QStringLiteral("EXECUTE PROCEDURE EFFACERRECAP"));
  transaction.commit();
}

QList<TableCount> apurement(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  static const QStringList tables = {QStringLiteral("RTENUEALASOURCERECAP"),
                                     QStringLiteral("RTENUEALASOURCE"),
                                     QStringLiteral("RETENUEPERSONNEL"),
                                     QStringLiteral("RISTOURNE"), QStringLiteral("RETENUECLIENT")};
  Transaction transaction(db);
  QList<TableCount> removed;
  {
    QSqlQuery query = runQuery(db,
                               QStringLiteral("SELECT NOMTABLE, LIGNESSUPPRIMEES FROM "
                                              "APUREMENT(:codesociete, :exercice)"),
                               scopeParameters(scope));
    while (nextRecord(query))
      removed << TableCount{query.value(0).toString().trimmed(), query.value(1).toInt()};
  }
  QStringList reported;
  for (const TableCount& count : removed) reported << count.table;
  if (reported != tables)
    throw Error(QStringLiteral("La procédure APUREMENT n'a pas rendu le compte de chaque table "
                               "(attendu : %1 ; reçu : %2) : rien n'a été effacé.")
                    .arg(tables.join(QStringLiteral(", ")),
                         reported.isEmpty() ? QStringLiteral("rien")
                                            : reported.join(QStringLiteral(", "))));
  transaction.commit();
  return removed;
}

}  // namespace sorel::procedures
