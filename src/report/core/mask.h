#pragma once

#include <QString>
#include <QVariant>

namespace sorel::report {

// A value as an accountant reads it under a display mask: "# ##0.000", "##0.000", "## ##0.000",
// "### ##0.00", "#,##0.000", "##", "####0", "# ##0". The decimals are the zeros after the point,
// rounded half away from zero on the decimal value the number stands for; thousands are grouped
// by a space when the mask has a space or a comma before the point; the decimal sign is a comma.
// An empty mask prints a number in its shortest form ("1234,5"), dates as dd/mm/yyyy and text
// as it is. Null prints nothing.
QString formatMasked(const QVariant& value, const QString& mask);

// The number a value printed under the mask stands for (the rounded value), so that a total is
// the sum of what was printed above it. Null and text give 0.
double printedValue(const QVariant& value, const QString& mask);

// True for values that print as numbers (they never wrap: one that does not fit is a fault).
bool isNumber(const QVariant& value);

}  // namespace sorel::report
