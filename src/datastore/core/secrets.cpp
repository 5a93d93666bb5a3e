#include "datastore/core/secrets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include "datastore/core/error.h"

namespace sorel {
namespace {

// The value shipped since the first release; a settings file overrides it.
const QString kDefaultPassword = QStringLiteral("plumgrove");
const QString kDefaultSalt = QStringLiteral("sorel-default");
constexpr int kRounds = 20000;

bool ownerOnly(const QString& path) {
  const auto perms = QFileInfo(path).permissions();
  return !(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

QString Secrets::settingsPath() {
  const QString fromEnv = qEnvironmentVariable("SOREL_SETTINGS");
  if (!fromEnv.isEmpty()) return fromEnv;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/sorel/sorel-secrets.ini");
}

QString Secrets::databasePassword() {
  const QString fromEnv = qEnvironmentVariable("SOREL_DB_PASSWORD");
  if (!fromEnv.isEmpty()) return fromEnv;
  const QString path = settingsPath();
  if (QFileInfo::exists(path)) {
    QSettings settings(path, QSettings::IniFormat);
    const QString stored = settings.value(QStringLiteral("Base/MotDePasse")).toString();
    if (!stored.isEmpty()) {
      if (!ownerOnly(path))
        throw Error(QStringLiteral("Le fichier %1 contient le mot de passe de la base : il ne doit "
                                   "être lisible que par son propriétaire (chmod 600).")
                        .arg(path));
      return stored;
    }
  }
  return kDefaultPassword;
}

QString Secrets::hashed(const QString& salt, const QString& password) {
  QByteArray digest = (salt + QLatin1Char(':') + password).toUtf8();
  for (int i = 0; i < kRounds; ++i)
    digest = QCryptographicHash::hash(digest + salt.toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex());
}

QString Secrets::setting(const QString& key) {
  const QSettings settings(settingsPath(), QSettings::IniFormat);
  return settings.value(key).toString();
}

void Secrets::writeSetting(const QString& key, const QString& value) {
  const QString path = settingsPath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool Secrets::checkAdministratorPassword(const QString& typed) {
  QSettings settings(settingsPath(), QSettings::IniFormat);
  const QString salt = settings.value(QStringLiteral("Administration/Sel")).toString();
  const QString hash = settings.value(QStringLiteral("Administration/Empreinte")).toString();
  if (salt.isEmpty() || hash.isEmpty())
    return hashed(kDefaultSalt, typed) == hashed(kDefaultSalt, kDefaultPassword);
  return hashed(salt, typed) == hash;
}

void Secrets::setAdministratorPassword(const QString& password) {
  const QString path = settingsPath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Administration/Sel"), salt);
    settings.setValue(QStringLiteral("Administration/Empreinte"), hashed(salt, password));
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace sorel
