#pragma once

#include <QList>
#include <QStringList>
#include <array>

#include "report/core/reportdefinition.h"

namespace sorel::report {

// Pieces shared by the fixed forms.

// The ministry heading at the top left of a form, one line under the other: the republic, the
// ministry, then the form's own lines. capitals: "REPUBLIQUE TUNISIENNE", else "République
// Tunisienne".
QList<Cell> ministryHeading(const Style& style, double width, double step, bool capitals,
                            const QStringList& more = {});

// The company's identifier boxes side by side from x: "Matricule Fiscal", "Code TVA", "Code
// Catégorie", each over its value (IDENTIFIANT, TVA, CATEGORIE), each row height high.
QList<Cell> identifierBoxes(double x, double y, const std::array<double, 3>& widths, double height,
                            const Style& heading, const Style& value);

}  // namespace sorel::report
