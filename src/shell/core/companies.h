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

// Deletes the company shown at gridRow when typed, trimmed, is the administrator password.
// Returns false, deleting nothing, otherwise. The company's rows in other tables stay.
bool deleteCompany(ListSession& companies, int gridRow, const QString& typed);

// The initialisation: erases the entered data when typed, exactly as typed, is the
// administrator password; returns false, erasing nothing, otherwise.
bool initialiseData(const QSqlDatabase& db, const QString& typed);

// Replaces the administrator password (kept as a salted hash) once the current one is typed
// exactly and the new one, not empty, is typed twice alike; throws Error in French otherwise.
void changeAdministratorPassword(const QString& current, const QString& typed,
                                 const QString& again);

}  // namespace sorel
