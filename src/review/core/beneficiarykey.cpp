#include "review/core/beneficiarykey.h"

#include "datastore/core/identifiers.h"

namespace sorel::review {

QString beneficiaryKey(const QString& kind, const QString& identifier) {
  const QString typed = identifier.trimmed().toUpper();
  if (kind.trimmed() != QLatin1String(identifiers::kTaxNumber)) return typed;
  // The file's own rule first; a tax number it refuses (typed with separators, say) still meets
  // its other sources by its first 8 characters.
  const QString number = identifiers::tejTaxNumber(typed);
  if (!number.isEmpty()) return number;
  QString compact = typed;
  compact.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
  return compact.left(8);
}

}  // namespace sorel::review
