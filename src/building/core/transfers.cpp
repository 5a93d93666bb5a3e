#include "building/core/transfers.h"

#include <QSqlQuery>

#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::building {
namespace {

const QString kTable = QStringLiteral("TRANSFERTANNEXES");

}  // namespace

void registerRules() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString code = QStringLiteral("CODESOCIETE");
  const QString exercice = QStringLiteral("EXERCICE");
  const QString numero = QStringLiteral("NUMERO");
  RuleBook::add({kTable, {code, exercice, numero}, NumberingRule{numero, code, exercice}, {}, {}});
}

QList<PreviousTransfer> transfersMeeting(const QSqlDatabase& db, const Scope& scope,
                                         const QDate& from, const QDate& to) {
  QSqlQuery query = runQuery(
      db,
      QStringLiteral("SELECT DATEDU, DATEAU, DATETRANSFERT FROM TRANSFERTANNEXES "
                     "WHERE CODESOCIETE = :codesociete AND EXERCICE = :exercice "
                     "AND DATEDU < :apres AND DATEAU >= :datedu ORDER BY DATETRANSFERT, NUMERO"),
      scopeParameters(scope, {{QStringLiteral("datedu"), QDateTime(from, QTime(0, 0))},
                              {QStringLiteral("apres"), QDateTime(to.addDays(1), QTime(0, 0))}}));
  QList<PreviousTransfer> transfers;
  while (nextRecord(query))
    transfers.append(
        {query.value(0).toDate(), query.value(1).toDate(), query.value(2).toDateTime()});
  return transfers;
}

void recordTransfer(const QSqlDatabase& db, const Scope& scope, const QDate& from, const QDate& to,
                    int rows) {
  RecordStore store(db);
  Row row = store.newRow(kTable, scope);
  row.insert(QStringLiteral("DATEDU"), QDateTime(from, QTime(0, 0)));
  row.insert(QStringLiteral("DATEAU"), QDateTime(to, QTime(0, 0)));
  const QDateTime now = QDateTime::currentDateTime();
  row.insert(
      QStringLiteral("DATETRANSFERT"),
      QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
  row.insert(QStringLiteral("NOMBRELIGNES"), rows);
  store.postNew(kTable, row, RecordStore::numberOf(kTable, row));
}

}  // namespace sorel::building
