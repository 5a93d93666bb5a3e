#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (core, widgets offscreen,
# and the data store through a private Firebird server). The exit status is the tests'.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
