#pragma once

#include <QList>
#include <QString>

#include "datastore/core/problem.h"
#include "declaration/core/recordlayout.h"

namespace sorel::declaration {

// Where a row of an annex is: "Annexe II, N° d'ordre 12".
QString rowPlace(int annex, int orderNumber);

// A problem of the filing at annex (0: none) and order number or summary line (0: none).
Problem filingProblem(Problem::Severity severity, int annex, int orderNumber, const QString& place,
                      const QString& column, const QString& value, const QString& message);

// A fault of a field of an annex row.
Problem rowProblem(int annex, int orderNumber, const filing::FieldFault& fault,
                   Problem::Severity severity = Problem::Severity::Error);

// Throws Error with the first problem's text and how many others there are (nothing when the
// list is empty).
void refuseIfAny(const QList<Problem>& errors);

}  // namespace sorel::declaration
