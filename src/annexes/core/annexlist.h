#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "annexes/core/annexdescriptor.h"
#include "forms/core/entrydefinition.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listquery.h"

namespace sorel::annexes {

// The annex as the generic browse and entry windows read it: its rows of the active company and
// exercise in order-number order, grid columns with their title colours and formats, search
// captions; its entry fields in tab order. Annexe VII's kinds of amounts are read from db.
ListDefinition annexList(const AnnexDescriptor& annex);
EntryDefinition annexEntry(const AnnexDescriptor& annex, const QSqlDatabase& db);

// The totals strip as shown: the row count ("##0") then each sum ("# ##0.000").
QStringList totalsTexts(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope);

// "Effacer Toutes  les données de l'annexe": deletes the rows the list statement shows (the whole
// annex of the scope, or the rows a search found), in one transaction. Returns how many.
int deleteListed(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope,
                 const Statement& listed);

// The list the beneficiary button of the entry window picks from: the personnel for Annexe I,
// the third parties for Annexes II to VI; Annexe VII has no such button.
enum class BeneficiaryList { None, Personnel, ThirdParties };
BeneficiaryList beneficiaryList(const AnnexDescriptor& annex);
// The row after the pick: the employee's or the third party's identity copied into it.
Row beneficiaryChosen(const AnnexDescriptor& annex, const Row& row, const Row& chosen,
                      const QString& exercice);

}  // namespace sorel::annexes
