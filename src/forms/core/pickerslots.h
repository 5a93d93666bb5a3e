#pragma once

#include <optional>

#include "datastore/core/tablerules.h"

namespace sorel {

// What the pickers of third parties, employees and withholding types hand to the entry window
// that showed them. The main window holds one set for the whole run.
struct PickerSlots {
  static constexpr int kChosen = 1000;
  static constexpr int kConsumed = 5;

  int PickerResult = 0;
  int TypePickerFlag = 0;
  double TypePickerRate = 0;
  // The row the picker was left on (the shared cursor of the original program).
  Row chosenRow;
};

enum class PickerKind { ThirdParty, Personnel, WithholdingType };

// A double-click in a picker: third parties and employees set PickerResult to 1000; the type
// picker sets TypePickerFlag to 1000, PickerResult to the type's NUMEROTYPE and TypePickerRate to
// its TAUX.
void handOver(PickerSlots& pickers, PickerKind kind, const Row& row);

// The caller's side: when its slot holds 1000, marks it consumed (5) and returns the chosen row.
std::optional<Row> takeChoice(PickerSlots& pickers, PickerKind kind);

}  // namespace sorel
