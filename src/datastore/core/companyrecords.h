#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "datastore/core/row.h"

namespace sorel {

// A table holding rows of one company, with the column that names the company (its declarant
// code, 12 characters).
struct CompanyTable {
  QString table;
  QString column;
};

// Every table that holds per-company rows: the seven annexes, the company's summaries, the daily
// withholdings, the TEJ file and its journal, the journal of annex creations.
const QList<CompanyTable>& companyTables();

// The SOCIETE row of the company with this declarant code (its identifier, key, category and
// secondary establishment, 12 characters); empty when there is none.
Row companyByCode(const QSqlDatabase& db, const QString& code12);

// Whether a company with this declarant code exists.
bool companyExists(const QSqlDatabase& db, const QString& code12);

// Deletes the company (the SOCIETE row of its four identifier columns) and all its rows in
// companyTables(), in one transaction: all or nothing, so a re-created company starts empty.
// Returns the number of rows removed besides the company's own. Throws Error when the company
// is not found.
int deleteCompanyRecords(const QSqlDatabase& db, const Row& company);

}  // namespace sorel
