#pragma once

#include <QList>
#include <QSqlDatabase>

#include "datastore/core/activecompany.h"
#include "declaration/core/problem.h"

namespace sorel::declaration {

struct CheckReport {
  QList<Problem> errors;    // the generation would refuse
  QList<Problem> warnings;  // the files would be written but likely refused or wrong
  bool ok() const { return errors.isEmpty(); }
};

// Every problem of the company's exercise that would make the filing wrong or refused, all at
// once, judged on the rows as the annex verification would leave them. Reads and changes
// nothing.
CheckReport check(const QSqlDatabase& db, const ActiveCompany& company);

}  // namespace sorel::declaration
