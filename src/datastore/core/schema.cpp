#include "datastore/core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "datastore/core/configuration.h"
#include "datastore/core/dialectoneconnection.h"
#include "datastore/core/error.h"
#include "datastore/core/secrets.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"

namespace sorel::schema {
namespace {

struct Migration {
  int version;
  QStringList scripts;  // resource names, applied in order
};

// Ordered migrations from the first release on. Never edit a released one: add the next.
const QList<Migration>& migrations() {
  static const QList<Migration> list = {
      {1,
       {QStringLiteral(":/sql/datastore/core/sql/schema.sql"),
        QStringLiteral(":/sql/datastore/core/sql/procedures.sql"),
        QStringLiteral(":/sql/datastore/core/sql/reference.sql")}},
      // The tables of the monthly certificate file of the TEJ platform and its journal.
      {3,
       {QStringLiteral(":/sql/datastore/core/sql/tej.sql"),
        QStringLiteral(":/sql/datastore/core/sql/tejreference.sql")}},
      {4, {QStringLiteral(":/sql/datastore/core/sql/companysummary.sql")}},
      {6, {QStringLiteral(":/sql/datastore/core/sql/transfers.sql")}},
      // APUREMENT cleans one company's other exercises and counts each table.
      {7, {QStringLiteral(":/sql/datastore/core/sql/companyclean.sql")}},
  };
  return list;
}

QString readScript(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Script interne introuvable : %1").arg(resource));
  return QString::fromUtf8(file.readAll());
}

const QString kVersionTable = QStringLiteral(
    "CREATE TABLE SCHEMAVERSION (VERSION INTEGER NOT NULL PRIMARY KEY, APPLIQUEE DATE)");

// The migrations the database has recorded (empty when it has no version table).
QSet<int> recordedVersions(const QString& location) {
  QSet<int> versions;
  {
    const QSqlDatabase db = connectDatabase(location, QStringLiteral("sorel-schema-probe"));
    if (currentVersion(db) > 0) {
      QSqlQuery query = runQuery(db, QStringLiteral("SELECT VERSION FROM SCHEMAVERSION"));
      while (query.next()) versions.insert(query.value(0).toInt());
    }
    QSqlDatabase handle = QSqlDatabase::database(QStringLiteral("sorel-schema-probe"), false);
    handle.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("sorel-schema-probe"));
  return versions;
}

// Applies, in list order, every migration the database has not recorded: migrations made on
// parallel branches may land with numbers below one already applied.
void applyMissing(DialectOneConnection& connection, const QSet<int>& applied) {
  for (const Migration& migration : migrations()) {
    if (applied.contains(migration.version)) continue;
    // DDL must be committed before the next statements use it, so each script commits apart.
    for (const QString& script : migration.scripts)
      connection.execute(splitSqlScript(readScript(script)));
    connection.execute({QStringLiteral("INSERT INTO SCHEMAVERSION (VERSION, APPLIQUEE) "
                                       "VALUES (%1, 'NOW')")
                            .arg(migration.version)});
  }
}

}  // namespace

int latestVersion() {
  return migrations().constLast().version;
}

int currentVersion(const QSqlDatabase& db) {
  const QVariant exists = scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                    "RDB$RELATION_NAME = 'SCHEMAVERSION'"));
  if (exists.toInt() == 0) return 0;
  return scalar(db, QStringLiteral("SELECT MAX(VERSION) FROM SCHEMAVERSION")).toInt();
}

void createDatabase(const QString& location) {
  const DatabaseLocation where = DatabaseLocation::parse(location);
  if (where.embedded()) {
    prepareEmbeddedEngine();
    const QFileInfo file(where.path);
    if (file.exists())
      throw Error(
          QStringLiteral("La base %1 existe déjà : elle n'a pas été modifiée.").arg(where.path));
    if (!file.absoluteDir().exists())
      throw Error(QStringLiteral("Le répertoire %1 n'existe pas.").arg(file.absolutePath()));
    if (!QFileInfo(file.absolutePath()).isWritable())
      throw Error(QStringLiteral("Le répertoire %1 n'est pas accessible en écriture.")
                      .arg(file.absolutePath()));
  }
  const QString password = where.embedded() ? QString() : Secrets::databasePassword();
  if (!where.embedded()) {
    // A server only reports "in use" or an I/O error for an existing file: ask it first.
    bool exists = false;
    try {
      DialectOneConnection::attach(where.connectionString(), password);
      exists = true;
    } catch (const Error&) {
    }
    if (exists)
      throw Error(
          QStringLiteral("La base %1 existe déjà : elle n'a pas été modifiée.").arg(location));
  }
  DialectOneConnection connection =
      DialectOneConnection::create(where.connectionString(), password);
  try {
    connection.execute({kVersionTable});
    applyMissing(connection, {});
    connection.detach();
  } catch (...) {
    connection.drop();
    throw;
  }
}

void upgrade(const QString& location) {
  const DatabaseLocation where = DatabaseLocation::parse(location);
  const QString password = where.embedded() ? QString() : Secrets::databasePassword();
  DialectOneConnection connection =
      DialectOneConnection::attach(where.connectionString(), password);
  const QSet<int> applied = recordedVersions(location);
  if (applied.isEmpty())
    throw Error(QStringLiteral("La base %1 n'a pas de table SCHEMAVERSION : ce n'est pas une "
                               "base de ce logiciel.")
                    .arg(location));
  applyMissing(connection, applied);
}

}  // namespace sorel::schema
