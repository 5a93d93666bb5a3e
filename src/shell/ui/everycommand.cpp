/*
 * Registers the action of every subsystem's commands on the given host by calling each subsystem's
 * registration function.
 */
#include "shell/ui/everycommand.h"

#include "annexes/ui/annexlistwindow.h"
#include "building/ui/buildingwindows.h"
#include "declaration/ui/declarationwindows.h"
#include "exchange/ui/exchangewindows.h"
#include "forms/ui/commandhost.h"
#include "reference/ui/referencewindows.h"
#include "review/ui/reviewwindows.h"
#include "tej/ui/tejwindows.h"
#include "withholdings/ui/withholdingwindows.h"

namespace sorel::ui {

// Reference, annex, declaration, withholding, building, TEJ, exchange and review commands are
// registered in that fixed order.
void registerEveryCommand(CommandHost& main) {
  registerReferenceCommands(main);
  registerAnnexCommands(main);
  registerDeclarationCommands(main);
  registerWithholdingCommands(main);
  registerBuildingCommands(main);
  registerTejCommands(main);
  registerExchangeCommands(main);
  registerReviewCommands(main);
}

}  // namespace sorel::ui
