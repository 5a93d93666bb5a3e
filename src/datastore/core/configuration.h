#pragma once

#include <QString>
#include <optional>

namespace sorel {

// What CheminBase.ini says: where the database lives and where the spreadsheet models are.
// Missing keys take the texts that make the later failure name what to fix.
struct Configuration {
  static inline const QString kMissingRep = QStringLiteral("Vérifier le chemin de la base!");
  static inline const QString kMissingExcel = QStringLiteral("Répertoire excel non défini!");
  static inline const QString kDatabaseFileName = QStringLiteral("DONNEESBASE.gdb");

  QString iniPath;            // the file that was read (it may not exist)
  QString rep = kMissingRep;  // directory of the database, local or "host[/port]:/dir"
  QString modelesExcel = kMissingExcel;

  // The file SOREL_INI names, else the working folder's CheminBase.ini, else (the program run
  // from its build tree) CheminBase.ini one level above the current directory.
  static QString defaultIniPath();
  // The folder holding CheminBase.ini, base/ and modeles/: SOREL_HOME, else the user's data
  // folder ($XDG_DATA_HOME/sorel) when the program is installed; empty otherwise.
  static QString workingFolder();
  // Where an installed program keeps what it ships (share/sorel beside its bin/ folder); empty
  // when the program does not run from an installed tree.
  static QString installedDataFolder(const QString& programFolder);
  // When nothing names the ini file and the working folder has none yet: makes the folder, its
  // base/ and modeles/ and a CheminBase.ini pointing at them, and returns what it says.
  // Throws Error naming the folder or file that could not be made.
  static std::optional<Configuration> createMissingWorkingFolder();
  static Configuration load(const QString& iniPath = defaultIniPath());

  // Rep joined with the database file name; backslashes become slashes.
  QString databasePath() const;
};

// A database location split into its server part (empty when embedded) and its file path.
struct DatabaseLocation {
  QString host;  // "" for an embedded database
  int port = 0;  // 0: the server's default port
  QString path;

  static DatabaseLocation parse(const QString& location);
  bool embedded() const { return host.isEmpty(); }
  // The connection string Firebird understands: "path", "host:path" or "host/port:path".
  QString connectionString() const;
};

// Replaces backslashes by slashes so Windows-style paths work here too.
QString normalizedPath(QString path);

}  // namespace sorel
