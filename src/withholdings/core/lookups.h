#pragma once

#include <QSqlDatabase>
#include <optional>

#include "datastore/core/row.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listquery.h"

namespace sorel::withholdings {

// What the entry windows look up when a box is left: the third party of a "Code Tiers", the
// employee of a "Matricule", the type of a "Type de la Retenue". Nothing when the box is empty
// or names nothing (the window then shows the picker).
std::optional<Row> thirdPartyByCode(const QSqlDatabase& db, const QString& text);
std::optional<Row> employeeByMatricule(const QSqlDatabase& db, const QString& text);
std::optional<Row> typeByNumber(const QSqlDatabase& db, const QString& text);

// The row with the chosen third party's identity (CODE, TYPEIDENTIFIANT, IDENTIFIANT,
// NOMBENEFICIAIRE into NOMBENEFICIARE, ADRESSE, ACTIVITE, PHYSIQUEMORALE).
Row withThirdParty(Row row, const Row& thirdParty);
// The row with the chosen employee's MATRICULE and NOMPRENOM.
Row withEmployee(Row row, const Row& employee);
// The row with the chosen type's number, wording and rate (client withholdings).
Row withType(Row row, const Row& type);

// The withholding types a type picker or help grid lists: those of an annex category ("1" to
// "6"), every type for another text; and the columns it shows them with.
Statement typesOfCategory(const QString& category);
QList<GridColumn> typeHelpColumns();

// Leaving a field of a client withholding: the gross amount left computes the withheld one.
Row clientFieldLeft(Row row, const QString& field);
// Any field of a salary row left: the net paid is shown again.
Row salaryFieldLeft(Row row, const QString& field);
// The row as the table stores it (the calculated columns left out).
Row storedColumns(Row row);

}  // namespace sorel::withholdings
