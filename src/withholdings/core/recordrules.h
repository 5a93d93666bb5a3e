#pragma once

#include <QList>
#include <QString>

#include "datastore/core/row.h"

namespace sorel::withholdings {

// Registers the record rules of the daily withholdings (RTENUEALASOURCERECAP, RTENUEALASOURCE,
// RETENUEPERSONNEL, RISTOURNE, RETENUECLIENT) in the RuleBook: numbering scopes, the values of a
// new row, the nulls replaced and the amounts computed before every post. Idempotent.
void registerRules();

// The withholding on a gross amount at a rate in percent, unrounded.
double withheld(double gross, double rate);

// The types whose annex line depends on the kind of amount paid: their detail lines need
// TYPEMONTANTS.
const QList<int>& typesNeedingAmountKind();
// The kinds of amount paid a detail line may carry ("0" to "8").
QStringList amountKindCodes();

// Salary withholdings: the net paid, taxable income plus benefits less the three withholdings.
double salaryNet(const Row& row);

}  // namespace sorel::withholdings
