#include "declaration/core/problem.h"

#include "datastore/core/error.h"
#include "declaration/core/annexrows.h"

namespace sorel::declaration {

QString Problem::text() const {
  QString where = place;
  if (!column.isEmpty()) where += QStringLiteral(", colonne ") + column;
  if (!value.isNull()) where += QStringLiteral(", valeur « %1 »").arg(value);
  return where + QStringLiteral(" : ") + message;
}

QString rowPlace(int annex, int orderNumber) {
  return QStringLiteral("%1, N° d'ordre %2").arg(annexName(annex)).arg(orderNumber);
}

Problem rowProblem(int annex, int orderNumber, const filing::FieldFault& fault,
                   Problem::Severity severity) {
  return {severity,     annex,       orderNumber, rowPlace(annex, orderNumber),
          fault.source, fault.value, fault.reason};
}

void refuseIfAny(const QList<Problem>& errors) {
  if (errors.isEmpty()) return;
  QString message = errors.first().text();
  if (errors.size() > 1)
    message += QStringLiteral("\n(et %1 autre(s) problème(s) : « sorel-cli check » les liste tous)")
                   .arg(errors.size() - 1);
  throw Error(message);
}

}  // namespace sorel::declaration
