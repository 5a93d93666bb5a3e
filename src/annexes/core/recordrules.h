#pragma once

namespace sorel::annexes {

// Registers the record rules of the seven annex tables in the RuleBook: numbering per company
// and exercise, the values of a new row, the nulls replaced before every post. Idempotent.
void registerRules();

}  // namespace sorel::annexes
