/*
 * Builds the Problem values of the declaration checks, places them at an annex row, and turns a
 * list of errors into one thrown Error.
 */
#include "declaration/core/problem.h"

#include "datastore/core/error.h"
#include "declaration/core/annexrows.h"

namespace sorel::declaration {

QString rowPlace(int annex, int orderNumber) {
  // For annex 2 and order 12, this gives the annex's name followed by ", N° d'ordre 12".
  return QStringLiteral("%1, N° d'ordre %2").arg(annexName(annex)).arg(orderNumber);
}

Problem filingProblem(Problem::Severity severity, int annex, int orderNumber, const QString& place,
                      const QString& column, const QString& value, const QString& message) {
  return {.severity = severity,
          .place = place,
          .column = column,
          .value = value,
          .message = message,
          .annex = annex,
          .orderNumber = orderNumber};
}

Problem rowProblem(int annex, int orderNumber, const filing::FieldFault& fault,
                   Problem::Severity severity) {
  // The fault's source becomes the column, and its value and reason become the value and message.
  return filingProblem(severity, annex, orderNumber, rowPlace(annex, orderNumber), fault.source,
                       fault.value, fault.reason);
}

void refuseIfAny(const QList<Problem>& errors) {
  if (errors.isEmpty()) return;
  QString message = errors.first().text();
  // With three errors, the message is the first one's text followed by a note counting 2 others.
  if (errors.size() > 1)
    message += QStringLiteral("\n(et %1 autre(s) problème(s) : « sorel-cli check » les liste tous)")
                   .arg(errors.size() - 1);
  throw Error(message);
}

}  // namespace sorel::declaration
