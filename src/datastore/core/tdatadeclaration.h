#pragma once

#include <QSqlDatabase>
#include <QString>

#include "datastore/core/configuration.h"

namespace sorel {

// Opens a Firebird database as SYSDBA through the QIBASE driver under the given connection name.
// A location without host runs the engine in-process (embedded); "host[/port]:/dir/file" reaches
// a server. Throws Error with a French message naming the file.
QSqlDatabase connectDatabase(const QString& location, const QString& connectionName);

// Makes sure the lock directory shared by every process on this machine exists.
void prepareEmbeddedEngine();

// The data module: the one connection to DONNEESBASE.gdb and the state windows share.
class TDatadeclaration {
 public:
  explicit TDatadeclaration(Configuration configuration,
                            QString connectionName = QStringLiteral("iconnexionprincipale"));
  ~TDatadeclaration();
  TDatadeclaration(const TDatadeclaration&) = delete;
  TDatadeclaration& operator=(const TDatadeclaration&) = delete;

  // Connects to Rep/DONNEESBASE.gdb; throws Error when the engine refuses.
  void open();
  void close();
  bool isOpen() const;

  QSqlDatabase database() const;
  const Configuration& configuration() const { return configuration_; }

  QString SelectedCompanyCode;
  QString ExcelModelsDirectory;
  // 1: the annex verifications end with "Vérification Terminée"; anything else keeps them silent.
  int AfficherFinVerification = 1;

 private:
  Configuration configuration_;
  QString connectionName_;
};

}  // namespace sorel
