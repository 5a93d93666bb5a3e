#include "forms/core/pickerslots.h"

namespace sorel {

void handOver(PickerSlots& pickers, PickerKind kind, const Row& row) {
  pickers.chosenRow = row;
  if (kind == PickerKind::WithholdingType) {
    pickers.TypePickerFlag = PickerSlots::kChosen;
    pickers.PickerResult = row.value(QStringLiteral("NUMEROTYPE")).toInt();
    pickers.TypePickerRate = row.value(QStringLiteral("TAUX")).toDouble();
  } else {
    pickers.PickerResult = PickerSlots::kChosen;
  }
}

std::optional<Row> takeChoice(PickerSlots& pickers, PickerKind kind) {
  int& slot = kind == PickerKind::WithholdingType ? pickers.TypePickerFlag : pickers.PickerResult;
  if (slot != PickerSlots::kChosen) return std::nullopt;
  slot = PickerSlots::kConsumed;
  return pickers.chosenRow;
}

}  // namespace sorel
