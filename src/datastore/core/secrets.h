#pragma once

#include <QString>

namespace sorel {

// The two secrets of the system, kept out of the code and never logged or shown:
// - the database password (server mode only): SOREL_DB_PASSWORD, else the settings file;
// - the administrator password that guards initialisation and company deletion, kept as a
//   salted hash in the settings file.
// Both default to the value the product has always shipped with.
class Secrets {
 public:
  // The settings file: SOREL_SETTINGS, else sorel-secrets.ini in the user's configuration folder.
  static QString settingsPath();
  // Writes one value of the settings file, which stays readable by its owner only (it may hold
  // the database password).
  static void writeSetting(const QString& key, const QString& value);
  // One value of the settings file; empty when absent.
  static QString setting(const QString& key);

  static QString databasePassword();

  // Exact comparison: the caller decides whether to trim what was typed.
  static bool checkAdministratorPassword(const QString& typed);
  static void setAdministratorPassword(const QString& password);

 private:
  static QString hashed(const QString& salt, const QString& password);
};

}  // namespace sorel
