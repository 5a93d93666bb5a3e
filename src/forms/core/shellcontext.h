#pragma once

#include <QSqlDatabase>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/tdatadeclaration.h"
#include "forms/core/documentrequest.h"

namespace sorel {

// What every window reads: the data module, the active company and the printing of documents
// the report subsystem offers.
// The main window owns it for the whole run; tests build one without a main window.
struct ShellContext {
  TDatadeclaration* data = nullptr;
  ActiveCompany company{};
  PrintDocuments print{};

  // The open connection; throws Error in French when the start-up could not connect.
  QSqlDatabase database() const { return data->database(); }
  // Throws Error in French while no company is opened: what works on the active company waits
  // for one.
  void requireCompany() const {
    if (!company.isOpen())
      throw Error(
          QStringLiteral("Aucune société n'est ouverte : choisissez d'abord la société "
                         "dans la liste des sociétés (Paramètres › Sociétés), puis "
                         "« Fermer » ou un double-clic pour l'ouvrir."));
  }
};

}  // namespace sorel
