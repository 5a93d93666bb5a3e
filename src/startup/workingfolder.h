#pragma once

#include <optional>

#include "datastore/core/configuration.h"

namespace sorel {

// A user's first day: when nothing names the ini file and the working folder has none yet, makes
// the folder with its CheminBase.ini, its base and our spreadsheet models, and returns what the
// file says; nothing when the folder was already there. Throws Error naming what failed, and
// then leaves no CheminBase.ini, so that the next start tries again.
std::optional<Configuration> setUpWorkingFolder();

// The embedded engine keeps its lock files in /tmp/firebird unless FIREBIRD_LOCK names another
// folder; the first user of the machine to make that one owns it and the others are refused. So
// each user gets a folder of their own ($XDG_RUNTIME_DIR/firebird), unless FIREBIRD_LOCK is set.
// Called before the first connection.
void usePrivateLockFolder();

}  // namespace sorel
