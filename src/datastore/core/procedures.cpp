#include "datastore/core/procedures.h"

#include <QSqlQuery>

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

int apurement(const QSqlDatabase& db, const QString& exercice) {
  Transaction transaction(db);
  int removed = 0;
  {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT * FROM APUREMENT(:exercice)"),
                               {{QStringLiteral("exercice"), exercice}});
    if (query.next()) removed = query.value(0).toInt();
  }
  transaction.commit();
  return removed;
}

}  // namespace sorel::procedures
