#pragma once

#include <QDate>
#include <optional>

#include "datastore/core/row.h"

namespace sorel {

// The daily-withholding lists whose print menus offer period reports.
enum class WithholdingSource { Suppliers, Clients, Rebates };
// The period reports: every withholding, one third party's, those declared, those pending, one
// withholding type's (rebates: the first two only).
enum class WithholdingReportKind { Periodic, ThirdParty, Declared, Pending, ByType };

// One period report: the company and exercise, both days of the period included, and the third
// party's CODE or the type's NUMEROTYPE picked.
struct WithholdingReportRequest {
  WithholdingSource source = WithholdingSource::Suppliers;
  WithholdingReportKind kind = WithholdingReportKind::Periodic;
  Scope scope;
  QDate from, to;
  std::optional<int> thirdParty;
  std::optional<int> type;
};

}  // namespace sorel
