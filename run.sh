#!/usr/bin/env bash
# Installs what is missing, builds in Release, creates the working folder with its CheminBase.ini
# and an embedded DONNEESBASE.gdb on first run, and starts the application.
#   SOREL_HOME   working folder (default: ./espace next to this script)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/deps.sh run
cmake --preset release > /dev/null
cmake --build --preset release --target sorel sorel-cli  # the programs only, not the tests

home="${SOREL_HOME:-$here/espace}"
mkdir -p "$home/base" "$home/modeles" "$home/travail"
if [ ! -f "$home/CheminBase.ini" ]; then
  printf '[CheminBase]\r\nRep=%s\r\nModelessexcel=%s\r\n' "$home/base" "$home/modeles" > "$home/CheminBase.ini"
fi
# The application reads ..\CheminBase.ini: it runs from a folder one level below.
cd "$home/travail"
if [ ! -f "$home/base/DONNEESBASE.gdb" ]; then
  "$here/build/release/src/sorel-cli" init-db
fi
# Our own spreadsheet models, placed where a model of that name is missing.
models="$(mktemp -d)"
"$here/build/release/src/sorel-cli" models --out "$models" > /dev/null
cp -n "$models"/* "$home/modeles/"
rm -rf "$models"
if [ -x "$here/build/release/src/sorel" ]; then
  exec "$here/build/release/src/sorel" "$@"
fi
"$here/build/release/src/sorel-cli" sql "SELECT COUNT(*) AS SOCIETES FROM SOCIETE"
"$here/build/release/src/sorel-cli" sql "SELECT NUMEROTYPE, ANNEXE, TAUX, DESIGNATION FROM TYPERETENUE ORDER BY NUMEROTYPE"
