#pragma once

#include <QList>
#include <functional>

#include "forms/core/entrydefinition.h"

// The "TEJ" groups of the third-party, personnel, withholding-type and company entry windows:
// which table of our own each edits, its fields, and its key taken from the window's row.
namespace sorel::tej {

struct ExtrasGroup {
  QString entryTable;          // the table of the entry window (TIERS, PERSONNEL, ...)
  EntryDefinition definition;  // table of our own and fields, in tab order
  std::function<Row(const Row& entryRow)> keyOf;  // empty row when the key is not typed yet
};

const QList<ExtrasGroup>& extrasGroups();

// The "TEJ" group of the supplier-withholding entry window: the values of one detail line
// (RTENUEALASOURCETEJ), keyed by the line's key; its entry table is the line's.
const ExtrasGroup& detailLineGroup();

}  // namespace sorel::tej
