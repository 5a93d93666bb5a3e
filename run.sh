#!/usr/bin/env bash
# Installs what is missing, builds in Release, creates the working folder with its CheminBase.ini
# and an embedded DONNEESBASE.gdb on first run, and starts the application.
#   SOREL_HOME   working folder (default: ./espace next to this script)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build

home="${SOREL_HOME:-$here/espace}"
mkdir -p "$home/base" "$home/modeles" "$home/travail"
if [ ! -f "$home/CheminBase.ini" ]; then
  printf '[CheminBase]\r\nRep=%s\r\nModelessexcel=%s\r\n' "$home/base" "$home/modeles" > "$home/CheminBase.ini"
fi
# The application reads ..\CheminBase.ini: it runs from a folder one level below.
cd "$home/travail"
if [ ! -f "$home/base/DONNEESBASE.gdb" ]; then
  "$here/build/src/sorel-cli" init-db
fi
if [ -x "$here/build/src/sorel" ]; then
  exec "$here/build/src/sorel" "$@"
fi
"$here/build/src/sorel-cli" sql "SELECT COUNT(*) AS SOCIETES FROM SOCIETE"
"$here/build/src/sorel-cli" sql "SELECT NUMEROTYPE, ANNEXE, TAUX, DESIGNATION FROM TYPERETENUE ORDER BY NUMEROTYPE"
