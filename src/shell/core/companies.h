#pragma once

#include <QString>

#include "forms/core/entrydefinition.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listsession.h"

namespace sorel {

// The company list Tfrmsocietes: every search matches and orders by the company name.
ListDefinition companyList();
// The company picker TFrmsocieteselect.
ListDefinition companyPicker();
// The company entry window Tfrmparamsociete.
EntryDefinition companyEntry();

// The confirmation asked before deleting a company, naming it.
QString deletionQuestion(const Row& company);
// Deletes the company (a SOCIETE row) with all its rows in the other tables, in one transaction,
// when typed, trimmed, is the administrator password. Throws Error ("Mot de passe incorrect"),
// deleting nothing, otherwise.
void deleteCompany(const QSqlDatabase& db, const Row& company, const QString& typed);
extern const QString kWrongPassword;

// The initialisation: erases the entered data when typed, exactly as typed, is the
// administrator password; returns false, erasing nothing, otherwise.
bool initialiseData(const QSqlDatabase& db, const QString& typed);

// Replaces the administrator password (kept as a salted hash) once the current one is typed
// exactly and the new one, not empty, is typed twice alike; throws Error in French otherwise.
void changeAdministratorPassword(const QString& current, const QString& typed,
                                 const QString& again);

}  // namespace sorel
