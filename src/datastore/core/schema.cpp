#include "datastore/core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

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
      // NUMEROTATION: the rows desks lock to take the next number of a scope in turn.
      {8, {QStringLiteral(":/sql/datastore/core/sql/numbering.sql")}},
      // SOCIETESUPPRIMEE: the codes no write may use any more; APUREMENT keeps later exercises.
      {9,
       {QStringLiteral(":/sql/datastore/core/sql/companydeleted.sql"),
        QStringLiteral(":/sql/datastore/core/sql/companycleanearlier.sql")}},
      // The TEJ journal's beneficiaries and totals, the journal of generations and the legal due
      // dates, for the reconciliation and the deadlines.
      {10,
       {QStringLiteral(":/sql/datastore/core/sql/review.sql"),
        QStringLiteral(":/sql/datastore/core/sql/reviewreference.sql")}},
      // The TEJ journal looked up by reference rather than held in memory.
      {11, {QStringLiteral(":/sql/datastore/core/sql/tejjournal.sql")}},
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
QSet<int> versionsIn(const QSqlDatabase& db) {
  QSet<int> versions;
  if (currentVersion(db) > 0) {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT VERSION FROM SCHEMAVERSION"));
    while (nextRecord(query)) versions.insert(query.value(0).toInt());
  }
  return versions;
}

QSet<int> recordedVersions(const QString& location) {
  QSet<int> versions;
  {
    versions = versionsIn(connectDatabase(location, QStringLiteral("sorel-schema-probe")));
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

QString creationName(const QString& path) {
  return path + QStringLiteral(".creation");
}

namespace {

// Creates every table, procedure and the reference data in a new file; removes the file when a
// step fails.
void buildDatabase(const QString& connectionString, const QString& password) {
  DialectOneConnection connection = DialectOneConnection::create(connectionString, password);
  try {
    connection.execute({kVersionTable});
    applyMissing(connection, {});
    connection.detach();
  } catch (...) {
    connection.drop();
    throw;
  }
}

void checkEmbeddedPlace(const QFileInfo& file) {
  if (file.exists())
    throw Error(
        QStringLiteral("La base %1 existe déjà : elle n'a pas été modifiée.").arg(file.filePath()));
  if (!file.absoluteDir().exists())
    throw Error(QStringLiteral("Le répertoire %1 n'existe pas.").arg(file.absolutePath()));
  if (!QFileInfo(file.absolutePath()).isWritable())
    throw Error(QStringLiteral("Le répertoire %1 n'est pas accessible en écriture.")
                    .arg(file.absolutePath()));
}

}  // namespace

void createDatabase(const QString& location) {
  const DatabaseLocation where = DatabaseLocation::parse(location);
  if (where.embedded()) {
    prepareEmbeddedEngine();
    checkEmbeddedPlace(QFileInfo(where.path));
    // Built under another name and named only when complete: an interrupted creation leaves no
    // DONNEESBASE.gdb, and its leftover is removed by the next one.
    const QString building = creationName(where.path);
    QFile::remove(building);
    try {
      buildDatabase(building, {});
    } catch (...) {
      QFile::remove(building);  // the engine may not drop what a signal stopped
      throw;
    }
    if (!QFile::rename(building, where.path)) {
      QFile::remove(building);
      throw Error(QStringLiteral("La base %1 n'a pas pu recevoir son nom : elle n'a pas été "
                                 "créée.")
                      .arg(where.path));
    }
    return;
  }
  // A server names its files itself: the base is built in place, and an interrupted creation is
  // recognised at its opening (no schema version recorded).
  const QString password = Secrets::databasePassword();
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
  buildDatabase(where.connectionString(), password);
}

void checkOpened(const QSqlDatabase& db, const QString& location) {
  const QSet<int> recorded = versionsIn(db);
  if (recorded.isEmpty())
    throw Error(QStringLiteral("La base %1 est incomplète (sa création a été interrompue) ou n'est "
                               "pas une base de ce programme : déplacez-la ou supprimez-la, puis "
                               "lancez « sorel-cli init-db » pour en créer une neuve.")
                    .arg(location));
  QSet<int> known;
  for (const Migration& migration : migrations()) known.insert(migration.version);
  QList<int> newer = (recorded - known).values();
  if (!newer.isEmpty()) {
    std::sort(newer.begin(), newer.end());
    throw Error(QStringLiteral("La base %1 a été mise à jour par une version plus récente du "
                               "programme (schéma %2) : installez cette version pour l'ouvrir ; "
                               "celle-ci ne la modifie pas.")
                    .arg(location)
                    .arg(newer.constLast()));
  }
  if (!(known - recorded).isEmpty()) upgrade(location);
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
