#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QVariantMap>
#include <array>

#include "datastore/core/activecompany.h"
#include "report/core/reportdefinition.h"

namespace sorel::report {

// A report ready to run: its description and the values of its parameters.
struct PreparedReport {
  ReportDefinition definition;
  QVariantMap parameters;
};

// The description of each document, by the name of its form.
ReportDefinition annexListing(int annex);  // TFrmAnnexeIEtat … TFrmannexeviietat, annex 1..7
ReportDefinition coverPage(int annex);     // TFrmpremierepage for annex 1..7
ReportDefinition declarationReport();      // TFrmentetedeclaration
ReportDefinition transmittalPage();        // Tfrmrecap, in Arabic
ReportDefinition summaryListing();         // the plain listing of the summary table

// The same, with the company's values. Annex numbers outside 1..7 and declaration kinds
// outside 1..5 throw Error.
PreparedReport annexListingFor(const ActiveCompany& company, int annex);
PreparedReport coverPageFor(const ActiveCompany& company, int annex);
// The declaration prints the company's own summary rows as last computed (amounts changed
// by hand included) and an "X" under each annex holding rows. kind: 1 "Spontannée" … 5.
PreparedReport declarationFor(const QSqlDatabase& db, const ActiveCompany& company, int kind);
PreparedReport transmittalFor(const ActiveCompany& company, const QDate& date);
PreparedReport summaryListingFor(const ActiveCompany& company);

// Whether each annex holds rows of the company and exercise, counted now.
std::array<bool, 7> annexesPresent(const QSqlDatabase& db, const Scope& scope);

// The parameters every document reads: codesociete and exercice for its query, the company's
// texts (RAISON_SOCIALE, IDENTIFIANT, CLE, TVA, CATEGORIE, RUE, VILLE, CODEPOSTAL) trimmed.
QVariantMap companyParameters(const ActiveCompany& company);

}  // namespace sorel::report
