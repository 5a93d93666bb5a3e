#include "review/core/beneficiarykey.h"

#include "datastore/core/identifiers.h"

namespace sorel::review {

QString beneficiaryKey(const QString& kind, const QString& identifier) {
  const QString typed = identifier.trimmed().toUpper();
  if (kind.trimmed() != QLatin1String(identifiers::kTaxNumber)) return typed;
  // The file's own rule first; a tax number it refuses still meets its other sources by its first
  // 8 characters.
  const QString number = identifiers::tejTaxNumber(typed);
  return number.isEmpty() ? typed.left(8) : number;
}

}  // namespace sorel::review
