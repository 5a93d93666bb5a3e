#include "review/core/beneficiarykey.h"

#include "tej/core/tejformat.h"

namespace sorel::review {

QString beneficiaryKey(const QString& kind, const QString& identifier) {
  const QString typed = identifier.trimmed().toUpper();
  if (kind.trimmed() != QLatin1String("1")) return typed;
  // The file's own rule first; a long form it does not read still starts with the 8 characters.
  const QString number = tej::taxNumber8(typed);
  return number.isEmpty() ? typed.left(8) : number;
}

}  // namespace sorel::review
