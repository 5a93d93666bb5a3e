#include "annexes/core/recordrules.h"

#include "annexes/core/annexdescriptor.h"

namespace sorel::annexes {

void registerRules() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString exercice = QStringLiteral("EXERCICE");
  const QString ordre = QStringLiteral("NUMEROORDRE");
  for (const AnnexDescriptor* annex : allAnnexes()) {
    const QList<Computation> newRow = asComputations(annex->newRowValues);
    RuleBook::add({annex->table,
                   {annex->companyColumn, exercice, ordre},
                   NumberingRule{ordre, annex->companyColumn, exercice},
                   [newRow](Row& row, const Scope&) { applyTo(row, newRow); },
                   {},
                   annex->postDefaults});
  }
}

}  // namespace sorel::annexes
