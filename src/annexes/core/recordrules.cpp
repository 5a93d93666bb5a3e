/*
 * Registers a record rule for each annex table, once per process: its key of company, exercise and
 * order number, the numbering of NUMEROORDRE within company and exercise, a filler for new rows,
 * and the annex's post defaults.
 */
#include "annexes/core/recordrules.h"

#include "annexes/core/annexdescriptor.h"

#include <memory>

namespace sorel::annexes {

void registerRules() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString exercice = QStringLiteral("EXERCICE");
  const QString ordre = QStringLiteral("NUMEROORDRE");
  for (const AnnexDescriptor* annex : allAnnexes()) {
    // Each annex's new-row values are compiled once into a StepProgram, which the filler lambda
    // shares and reuses for every new row.
    const auto newRow = std::make_shared<StepProgram>(asComputations(annex->newRowValues));
    RuleBook::add({annex->table,
                   {annex->companyColumn, exercice, ordre},
                   NumberingRule{ordre, annex->companyColumn, exercice},
                   [newRow](Row& row, const Scope&) { newRow->applyTo(row); },
                   {},
                   annex->postDefaults});
  }
}

}  // namespace sorel::annexes
