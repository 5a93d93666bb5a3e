#include "report/core/reportdefinition.h"

namespace sorel::report {

QSizeF ReportDefinition::pageSizeMm() const {
  const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
  return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

Band pageFooter(double width) {
  Band footer{BandKind::PageFooter, 6};
  Cell page{CellKind::PageNumber, QString(), width - 40, 1, 40, 4};
  page.prefix = QStringLiteral("Page: ");
  page.align = Qt::AlignRight;
  page.fontSize = 8;
  footer.cells << page;
  return footer;
}

}  // namespace sorel::report
