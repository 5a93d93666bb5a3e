#include "report/core/reportdefinition.h"

namespace sorel::report {

QSizeF ReportDefinition::pageSizeMm() const {
  const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
  return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

}  // namespace sorel::report
