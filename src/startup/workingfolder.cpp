#include "startup/workingfolder.h"

#include "datastore/core/schema.h"
#include "exchange/core/importtargets.h"

namespace sorel {

std::optional<Configuration> setUpWorkingFolder() {
  auto made = Configuration::createMissingWorkingFolder();
  if (made) {
    schema::createDatabase(made->databasePath());
    exchange::writeModels(made->modelesExcel);
  }
  return made;
}

}  // namespace sorel
