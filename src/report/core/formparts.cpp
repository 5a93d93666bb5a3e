/*
 * Builds cell groups shared by the fixed forms. ministryHeading gives the stacked heading of the
 * republic and the ministry, followed by any lines of the form's own. identifierBoxes gives the
 * three identifier boxes, each a caption cell over a parameter cell bound to the company's value.
 */
#include "report/core/formparts.h"

namespace sorel::report {

QList<Cell> ministryHeading(const Style& style, double width, double step, bool capitals,
                            const QStringList& more) {
  // The two fixed lines come first and the form's extra lines follow. They are all handed to
  // stacked from the origin, one step apart.
  const QStringList lines = (capitals ? QStringList{QStringLiteral("REPUBLIQUE TUNISIENNE"),
                                                    QStringLiteral("MINISTERE DES FINANCES")}
                                      : QStringList{QStringLiteral("République Tunisienne"),
                                                    QStringLiteral("Ministère des Finances")}) +
                            more;
  return stacked(style, lines, 0, 0, width, step);
}

QList<Cell> identifierBoxes(double x, double y, const std::array<double, 3>& widths, double height,
                            const Style& heading, const Style& value) {
  const QStringList headings{QStringLiteral("Matricule Fiscal"), QStringLiteral("Code TVA"),
                             QStringLiteral("Code Catégorie")};
  const QStringList values{QStringLiteral("IDENTIFIANT"), QStringLiteral("TVA"),
                           QStringLiteral("CATEGORIE")};
  QList<Cell> cells;
  // Each caption sits at y with its value one height below. x advances by each box's width, so
  // widths {40, 30, 30} from x = 10 place the boxes at 10, 50 and 80.
  for (int k = 0; k < 3; ++k) {
    cells << Cell{CellKind::Caption, headings[k], x, y, widths[k], height, heading}
          << Cell{CellKind::Parameter, values[k], x, y + height, widths[k], height, value};
    x += widths[k];
  }
  return cells;
}

}  // namespace sorel::report
