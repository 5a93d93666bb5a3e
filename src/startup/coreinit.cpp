/*
 * Runs each subsystem's table-rule registration, at most once per process: a later call returns at
 * once, and the flag is raised before the registrations run.
 */
#include "startup/coreinit.h"

#include "annexes/core/recordrules.h"
#include "building/core/transfers.h"
#include "datastore/core/tablerules.h"
#include "declaration/core/generationjournal.h"
#include "review/core/reviewsettings.h"
#include "tej/core/tejtables.h"
#include "withholdings/core/recordrules.h"

namespace sorel {

void initialiseCore() {
  static bool done = false;
  if (done) return;
  done = true;
  registerDatastoreRules();
  annexes::registerRules();
  withholdings::registerRules();
  building::registerRules();
  tej::registerRules();
  declaration::registerRules();
  review::registerRules();
}

}  // namespace sorel
