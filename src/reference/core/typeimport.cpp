#include "reference/core/typeimport.h"

#include <QSqlQuery>
#include <QUuid>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"

namespace sorel {
namespace {

const QString kTable = QStringLiteral("TYPERETENUE");

QList<Row> readTypes(const QSqlDatabase& db) {
  QList<Row> rows;
  QSqlQuery query = runQuery(db, QStringLiteral("SELECT * FROM TYPERETENUE ORDER BY NUMEROTYPE"));
  while (query.next()) rows << currentRow(query);
  return rows;
}

// The other database is open only while its types are read.
QList<Row> typesOf(const QString& path) {
  const QString name = QStringLiteral("anciennebase1-") + QUuid::createUuid().toString();
  QList<Row> rows;
  {
    QSqlDatabase other = connectDatabase(path, name);
    try {
      rows = readTypes(other);
    } catch (const Error& error) {
      other.close();
      QSqlDatabase::removeDatabase(name);
      throw Error(QStringLiteral("La base %1 ne contient pas de types de retenue lisibles : %2")
                      .arg(path, error.message()));
    }
    other.close();
  }
  QSqlDatabase::removeDatabase(name);
  return rows;
}

}  // namespace

int importWithholdingTypes(const QSqlDatabase& db, const QString& otherDatabasePath) {
  const QList<Row> types = typesOf(otherDatabasePath);
  RecordStore store(db);
  Transaction transaction(db);
  for (Row row : types) {
    const Row key = keyOf(kTable, row);
    const bool present = !store.fetch(kTable, key).isEmpty();
    store.post(kTable, row, present ? key : Row{});
  }
  transaction.commit();
  return int(types.size());
}

}  // namespace sorel
