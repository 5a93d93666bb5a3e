#pragma once

#include <QSqlDatabase>

#include "datastore/core/tdatadeclaration.h"
#include "datastore/core/activecompany.h"
#include "forms/core/pickerslots.h"

namespace sorel {

// What every window reads: the data module, the active company and the pickers' hand-off slots.
// The main window owns it for the whole run; tests build one without a main window.
struct ShellContext {
  TDatadeclaration* data = nullptr;
  ActiveCompany company{};
  PickerSlots pickers{};

  // The open connection; throws Error in French when the start-up could not connect.
  QSqlDatabase database() const { return data->database(); }
};

}  // namespace sorel
