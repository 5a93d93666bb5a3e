#pragma once

#include <QSqlDatabase>

#include "datastore/core/activecompany.h"
#include "datastore/core/tdatadeclaration.h"
#include "forms/core/pickerslots.h"
#include "forms/core/printrequests.h"

namespace sorel {

// What every window reads: the data module, the active company, the pickers' hand-off slots and
// the prints the report subsystem offers.
// The main window owns it for the whole run; tests build one without a main window.
struct ShellContext {
  TDatadeclaration* data = nullptr;
  ActiveCompany company{};
  PickerSlots pickers{};
  PrintRequests print{};

  // The open connection; throws Error in French when the start-up could not connect.
  QSqlDatabase database() const { return data->database(); }
};

}  // namespace sorel
