#!/usr/bin/env bash
# Installs what is missing, builds (dev preset: warnings are errors) and runs every test (core,
# widgets offscreen, the architecture check, and the data store through a private Firebird server).
# The exit status is the tests'.
#   SOREL_PRESET   dev (default) or asan
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
preset="${SOREL_PRESET:-dev}"
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
