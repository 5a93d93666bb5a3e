#include "startup/workingfolder.h"

#include <QFile>

#include "datastore/core/error.h"
#include "datastore/core/schema.h"
#include "exchange/core/importtargets.h"

namespace sorel {

std::optional<Configuration> setUpWorkingFolder() {
  auto made = Configuration::createMissingWorkingFolder();
  if (!made) return made;
  try {
    if (!QFile::exists(made->databasePath())) schema::createDatabase(made->databasePath());
    exchange::writeModels(made->modelesExcel);
  } catch (const Error&) {
    QFile::remove(made->iniPath);  // without it, the next start does the whole first day again
    throw;
  }
  return made;
}

}  // namespace sorel
