#pragma once

#include <QString>

#include "datastore/core/activecompany.h"
#include "forms/core/entrydefinition.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listsession.h"

namespace sorel {

// The company list Tfrmsocietes: every search matches and orders by the company name. Its
// "Code" shows the whole declarant code, so that two establishments of one tax number differ.
ListDefinition companyList();
// The key of the open company's SOCIETE row (empty when none is open): what the list finds to
// show it.
Row companyKey(const ActiveCompany& company);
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
// Throws Error (kWrongPassword) unless typed, trimmed, is the administrator password.
void requireAdministratorPassword(const QString& typed);

// The initialisation: erases the entered data when typed, exactly as typed, is the
// administrator password; returns false, erasing nothing, otherwise.
bool initialiseData(const QSqlDatabase& db, const QString& typed);

// Replaces the administrator password (kept as a salted hash) once the current one is typed
// exactly and the new one, not empty, is typed twice alike; throws Error in French otherwise.
void changeAdministratorPassword(const QString& current, const QString& typed,
                                 const QString& again);

}  // namespace sorel
