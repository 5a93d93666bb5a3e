#pragma once

#include <QString>
#include <functional>

#include "forms/core/listquery.h"
#include "forms/core/shellcontext.h"

class QWidget;

namespace sorel::ui {

// The spreadsheet import and export of the list windows. The subsystem that serves them sits
// above the lists' own, so it hands them in at start-up and the lists never include it; an
// action left empty keeps its buttons disabled.
struct ListExchange {
  // Imports a file into the table; true when rows were written.
  std::function<bool(QWidget* parent, ShellContext& context, const QString& table)> importInto;
  // Exports the rows the list shows now (its current statement).
  std::function<void(QWidget* parent, ShellContext& context, const QString& table,
                     const Statement& listed)>
      exportList;
};

void setListExchange(ListExchange exchange);
const ListExchange& listExchange();

}  // namespace sorel::ui
