#pragma once

#include <QList>
#include <QSqlDatabase>
#include <functional>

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

// A check that a subsystem above the declaration adds to every check (the reconciliation of the
// year with the daily withholdings and the TEJ journal); what it finds comes as warnings.
using AddedCheck = std::function<QList<Problem>(const QSqlDatabase&, const ActiveCompany&)>;
void addCheck(const AddedCheck& added);

}  // namespace sorel::declaration
