#pragma once

namespace sorel {

// Registers every table's record rules. Each executable (application, CLI, tests) calls it once at
// start; each subsystem that owns tables adds its registration here.
void initialiseCore();

}  // namespace sorel
