#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "report/core/documents.h"
#include "review/core/reconciliation.h"

// The reconciliation as a table: the window's columns, the printed document and the export.
namespace sorel::review {

// The columns, in order: "Bénéficiaire", "Nom", "Quotidien", "Annexes", "TEJ", "Écart",
// "Mois non couverts (TEJ)".
const QStringList& reconciliationHeadings();

// One line's values under those headings: amounts in dinars, null where a source lacks the
// beneficiary; the uncovered months as "03, 05".
QVariantList reconciliationValues(const BeneficiaryLine& line);

// The lines shown: every one, or the differences only.
QList<BeneficiaryLine> shownLines(const Reconciliation& year, bool differencesOnly);

// "Imprimer": the lines shown, with the company's heading.
report::PreparedReport reconciliationReport(const ActiveCompany& company,
                                            const QList<BeneficiaryLine>& lines);

// "Export Excel": the lines shown into an .xlsx file (written whole or not at all); the number
// of lines written. Throws Error in French.
int exportReconciliation(const QList<BeneficiaryLine>& lines, const QString& path);

}  // namespace sorel::review
