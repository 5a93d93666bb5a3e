#pragma once

#include <QList>
#include <QSqlDatabase>

#include "datastore/core/activecompany.h"
#include "declaration/core/annexrows.h"
#include "declaration/core/problem.h"
#include "declaration/core/summary.h"

namespace sorel::declaration {

// What the summary makes of the rows that the files carry, as warnings: a withholding that no
// summary line takes, a withholding counted in full on several lines, a summary amount that
// differs from the computation (changed by hand: the generation replaces it), and the lines 33
// and 34 that the summary window shows otherwise than the file.
class SummaryChecks {
 public:
  explicit SummaryChecks(const ActiveCompany& company);

  // One annex row, as the check walks them.
  void add(const AnnexRowCursor& row, QList<Problem>& warnings);
  // Once every row is walked: the warnings about the summary as a whole.
  QList<Problem> finish(const QSqlDatabase& db) const;

 private:
  ActiveCompany company_;
  bool withAnnexeVII_;
  SummaryTotals window_;
  SummaryTotals generation_;
};

}  // namespace sorel::declaration
