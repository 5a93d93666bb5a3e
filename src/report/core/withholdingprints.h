#pragma once

#include <QSqlDatabase>
#include <QString>
#include <utility>

#include "datastore/core/activecompany.h"
#include "report/core/documents.h"
#include "report/core/withholdingreport.h"

namespace sorel::report {

// The withholding certificates and the period reports of the daily withholdings, as data.
// Each ...For() checks what it is given and throws Error in French before anything is laid
// out: a refused document prints nothing (no blank certificate).

ReportDefinition supplierCertificate();  // TFrmcertificat
ReportDefinition clientCertificate();    // TFrmcertificatclient
ReportDefinition salaryCertificates();   // Tfrmcertificatimpot, two copies a page
ReportDefinition withholdingReport(WithholdingSource source, WithholdingReportKind kind);

// The certificate of the supplier operation numero of the company's exercise: one line per
// detail line, the totals summed from the lines printed, the invoices of every line. Refused
// when the operation does not exist or has no line.
PreparedReport supplierCertificateFor(const QSqlDatabase& db, const ActiveCompany& company,
                                      int numero);
// The certificate of the client withholding numero; the beneficiary is the company whose
// declarant code the withholding carries. Refused when the number or that company is unknown.
PreparedReport clientCertificateFor(const QSqlDatabase& db, int numero);

// "Du N°" and "Au N°" as typed: whole numbers, swapped when reversed. Throws Error naming the
// box that is not a whole number.
std::pair<int, int> orderRange(const QString& from, const QString& to);
// The salary certificates of the Annexe I rows numbered from..to (both included) of the
// company's exercise, one page each. Refused when no row lies in the range.
PreparedReport salaryCertificatesFor(const QSqlDatabase& db, const ActiveCompany& company, int from,
                                     int to);

// A period report of the request's scope. Refused when the period is reversed, when the report
// does not exist for the source, when the third party or type is missing or unknown.
PreparedReport withholdingReportFor(const QSqlDatabase& db,
                                    const WithholdingReportRequest& request);

// The form's name of each report ("TFRMRETENUEPERIODIQUE", "Tfrmristournetiers", …).
QString withholdingReportName(WithholdingSource source, WithholdingReportKind kind);

}  // namespace sorel::report
