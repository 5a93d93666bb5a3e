#include "startup/coreinit.h"

#include "annexes/core/recordrules.h"
#include "datastore/core/tablerules.h"
#include "withholdings/core/recordrules.h"

namespace sorel {

void initialiseCore() {
  static bool done = false;
  if (done) return;
  done = true;
  registerDatastoreRules();
  annexes::registerRules();
  withholdings::registerRules();
}

}  // namespace sorel
