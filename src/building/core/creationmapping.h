#pragma once

#include <QList>
#include <QString>

namespace sorel::building {

// A column of the annex row set to a fixed text ("O", "N", a kind of amount).
struct FixedValue {
  QString column;
  QString value;
};

// How a row gets its kind of amount (TYPEMONTANTSERVIS).
enum class AmountKind {
  None,       // the annex has no such column (Annexes I, III, V, VI)
  FromLines,  // the kind of the group's last line; "6" when it has none (no line reads it)
  Required,   // FromLines for withholdings::typesNeedingAmountKind(): a line without one refuses
              // the creation
  Fixed,      // the value given in fixed
};

// Where the creation puts a group of detail lines of one withholding type: the annex and the
// columns that summary line N reads, so that a row of type N feeds line N.
struct CreationMapping {
  int type = 0;
  int annex = 0;
  QString gross;     // receives the gross sum
  QString withheld;  // receives the withheld sum
  QString rate;      // rate column paired with the gross column (besides TAUXRETENUE); may be empty
  AmountKind kind = AmountKind::None;
  QList<FixedValue> fixed;   // including the forced kind of amount
  QChar person;              // '1' or '2' when the line depends on the beneficiary's kind
  bool nonResident = false;  // the line counts only identifier kind "4"
};

// The mapping of types 1 to 48; nullptr for a type outside it.
const CreationMapping* creationMapping(int type);
const QList<CreationMapping>& creationMappings();

}  // namespace sorel::building
