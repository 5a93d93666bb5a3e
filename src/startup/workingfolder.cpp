/*
 * Prepares a first-run working folder with its database and spreadsheet models, and chooses a
 * per-user lock folder for the embedded database engine before any connection opens.
 */
#include "startup/workingfolder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "datastore/core/error.h"
#include "datastore/core/schema.h"
#include "exchange/core/importtargets.h"

namespace sorel {

std::optional<Configuration> setUpWorkingFolder() {
  auto made = Configuration::createMissingWorkingFolder();
  // An empty optional, meaning the folder already existed, is passed on untouched.
  if (!made) return made;
  try {
    // An existing base is kept; only a missing one is created.
    if (!QFile::exists(made->databasePath())) schema::createDatabase(made->databasePath());
    exchange::writeModels(made->modelesExcel);
  } catch (const Error&) {
    QFile::remove(made->iniPath);  // without it, the next start does the whole first day again
    throw;
  }
  return made;
}

void usePrivateLockFolder() {
  // An FIREBIRD_LOCK that is already set is left as it is.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR the folder is named after the user id under the temp path, so uid 1000
  // gives <temp>/firebird-1000.
  const QString folder = runtime.isEmpty()
                             ? QDir::tempPath() + QStringLiteral("/firebird-%1").arg(getuid())
                             : runtime + QStringLiteral("/firebird");
  qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

}  // namespace sorel
