#include "shell/core/coreinit.h"

#include "datastore/core/tablerules.h"

namespace sorel {

void initialiseCore() {
  static bool done = false;
  if (done) return;
  done = true;
  registerDatastoreRules();
}

}  // namespace sorel
