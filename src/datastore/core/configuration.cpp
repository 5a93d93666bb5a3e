#include "datastore/core/configuration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "datastore/core/error.h"

#include "datastore/core/values.h"

namespace sorel {

QString normalizedPath(QString path) {
  return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

namespace {

const QString kIniFileName = QStringLiteral("CheminBase.ini");

}  // namespace

QString Configuration::defaultIniPath() {
  const QString fromEnv = qEnvironmentVariable("SOREL_INI");
  if (!fromEnv.isEmpty()) return normalizedPath(fromEnv);
  const QString folder = workingFolder();
  if (!folder.isEmpty()) return QDir(folder).filePath(kIniFileName);
  return QDir::current().absoluteFilePath(QStringLiteral("../") + kIniFileName);
}

QString Configuration::workingFolder() {
  const QString home = qEnvironmentVariable("SOREL_HOME");
  if (!home.isEmpty()) return QDir(normalizedPath(home)).absolutePath();
  if (QCoreApplication::instance() == nullptr ||
      installedDataFolder(QCoreApplication::applicationDirPath()).isEmpty())
    return {};
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/sorel");
}

QString Configuration::installedDataFolder(const QString& programFolder) {
  const QDir bin(programFolder);
  if (bin.dirName() != QStringLiteral("bin")) return {};
  const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/sorel")));
  return QFileInfo(data).isDir() ? data : QString();
}

std::optional<Configuration> Configuration::createMissingWorkingFolder() {
  const QString folder = workingFolder();
  const QDir dir(folder);
  if (folder.isEmpty() || defaultIniPath() != dir.filePath(kIniFileName) ||
      dir.exists(kIniFileName))
    return std::nullopt;
  for (const QString& sub : {QStringLiteral("base"), QStringLiteral("modeles")}) {
    if (!dir.mkpath(sub))
      throw Error(QStringLiteral("Impossible de créer le dossier %1.").arg(dir.filePath(sub)));
  }
  // The same form as the Windows program's file: CR LF line ends.
  QSaveFile file(dir.filePath(kIniFileName));
  const QString text =
      QStringLiteral("[CheminBase]\r\nRep=%1\r\nModelessexcel=%2\r\n")
          .arg(dir.filePath(QStringLiteral("base")), dir.filePath(QStringLiteral("modeles")));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw Error(
        QStringLiteral("Impossible d'écrire %1 : %2").arg(file.fileName(), file.errorString()));
  return load(file.fileName());
}

namespace {

// Reads one key of a Windows ini file as Windows does: names compare without case, a backslash
// is an ordinary character (QSettings would take it for an escape), CR LF or LF line ends.
QString iniValue(const QByteArray& text, const QString& section, const QString& key) {
  QString current;
  for (QString line : values::fromUtf8OrWindows1252(text).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0 || current.compare(section, Qt::CaseInsensitive) != 0) continue;
    if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return line.mid(equals + 1).trimmed();
  }
  return {};
}

}  // namespace

Configuration Configuration::load(const QString& iniPath) {
  Configuration config;
  config.iniPath = normalizedPath(iniPath);
  QFile file(config.iniPath);
  const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  const QString section = QStringLiteral("CheminBase");
  const QString rep = iniValue(text, section, QStringLiteral("Rep"));
  const QString excel = iniValue(text, section, QStringLiteral("Modelessexcel"));
  if (!rep.isEmpty()) config.rep = normalizedPath(rep);
  if (!excel.isEmpty()) config.modelesExcel = normalizedPath(excel);
  return config;
}

QString Configuration::databasePath() const {
  QString dir = rep;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir + kDatabaseFileName;
}

DatabaseLocation DatabaseLocation::parse(const QString& location) {
  // A host has at least two characters, so "C:/x" stays a local (drive) path.
  static const QRegularExpression remote(QStringLiteral(R"(^([^:/\\]{2,})(?:/(\d+))?:(.+)$)"));
  DatabaseLocation result;
  const auto match = remote.match(location);
  if (match.hasMatch()) {
    result.host = match.captured(1);
    result.port = match.captured(2).toInt();
    result.path = normalizedPath(match.captured(3));
  } else {
    result.path = normalizedPath(location);
  }
  return result;
}

QString DatabaseLocation::connectionString() const {
  if (embedded()) return path;
  const QString server = port > 0 ? QStringLiteral("%1/%2").arg(host).arg(port) : host;
  return server + QLatin1Char(':') + path;
}

}  // namespace sorel
