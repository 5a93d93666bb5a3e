#pragma once

#include <optional>

#include "datastore/core/configuration.h"

namespace sorel {

// A user's first day: when nothing names the ini file and the working folder has none yet, makes
// the folder with its CheminBase.ini, its base and our spreadsheet models, and returns what the
// file says; nothing when the folder was already there. Throws Error naming what failed, and
// then leaves no CheminBase.ini, so that the next start tries again.
std::optional<Configuration> setUpWorkingFolder();

}  // namespace sorel
