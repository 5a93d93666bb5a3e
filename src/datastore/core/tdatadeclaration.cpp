#include "datastore/core/tdatadeclaration.h"

#include <QDir>
#include <QSqlError>

#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/schema.h"
#include "datastore/core/secrets.h"
#include "datastore/core/sql.h"

namespace sorel {
namespace {

QString friendlyConnectionError(const QString& location, const QString& engineText) {
  if (engineText.contains(QStringLiteral("already opened"), Qt::CaseInsensitive))
    return QStringLiteral(
               "La base %1 est ouverte par un autre programme : fermez-le puis "
               "réessayez.")
        .arg(location);
  return QStringLiteral("Connexion impossible à la base %1 : %2").arg(location, engineText);
}

}  // namespace

void prepareEmbeddedEngine() {
  QString lockDir = qEnvironmentVariable("FIREBIRD_LOCK");
  if (lockDir.isEmpty()) lockDir = QStringLiteral("/tmp/firebird");
  QDir().mkpath(lockDir);
}

QSqlDatabase connectDatabase(const QString& location, const QString& connectionName) {
  const DatabaseLocation where = DatabaseLocation::parse(location);
  if (where.embedded()) prepareEmbeddedEngine();
  setServerName(where.embedded() ? QString()
                : where.port > 0 ? QStringLiteral("%1/%2").arg(where.host).arg(where.port)
                                 : where.host);
  if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  if (!db.isValid())
    throw Error(
        QStringLiteral("Le pilote Firebird de Qt (QIBASE) est introuvable : installez "
                       "libqt6sql6-ibase."));
  db.setDatabaseName(where.connectionString());
  db.setUserName(QStringLiteral("SYSDBA"));
  if (!where.embedded()) db.setPassword(Secrets::databasePassword());
  if (!db.open()) {
    const QString text = engineMessage(db.lastError());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw Error(friendlyConnectionError(location, text));
  }
  interruption::install();  // the engine has just put its own handlers on the signals
  return db;
}

TDatadeclaration::TDatadeclaration(Configuration configuration, QString connectionName)
    : ExcelModelsDirectory(configuration.modelesExcel),
      configuration_(std::move(configuration)),
      connectionName_(std::move(connectionName)) {}

TDatadeclaration::~TDatadeclaration() {
  close();
}

void TDatadeclaration::open() {
  try {
    // The handle must be gone before close() removes the connection it belongs to.
    const QSqlDatabase db = connectDatabase(configuration_.databasePath(), connectionName_);
    schema::checkOpened(db, configuration_.databasePath());
  } catch (const Error&) {
    close();
    throw;
  }
  interruption::watch(QSqlDatabase::database(connectionName_, false));
}

void TDatadeclaration::close() {
  if (!QSqlDatabase::contains(connectionName_)) return;
  interruption::watch(QSqlDatabase());  // before the handle goes
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

bool TDatadeclaration::isOpen() const {
  return QSqlDatabase::contains(connectionName_) &&
         QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase TDatadeclaration::database() const {
  if (!isOpen())
    throw Error(QStringLiteral("La base %1 n'est pas ouverte.").arg(configuration_.databasePath()));
  return QSqlDatabase::database(connectionName_, false);
}

}  // namespace sorel
