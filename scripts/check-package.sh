#!/usr/bin/env bash
# Builds the package (scripts/package.sh PRESET, dev by default), unpacks it with dpkg -x in a
# clean folder and checks the installed tree without the sources: the menu entry and the AppStream
# file validate, sorel-cli --version gives the package's version, and on a user's first day
# (no working folder yet) init-db makes ~/.local/share/sorel with its CheminBase.ini and base.
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(scripts/package.sh "${1:-dev}" | tail -n 1)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/racine"
dpkg -x "$deb" "$root"
echo "$deb : $(find "$root" -type f | wc -l) fichiers"

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
cli="$root/usr/bin/sorel-cli"
version="$(dpkg-deb -f "$deb" Version)"
[ "$("$cli" --version)" = "sorel-cli $version" ] || { echo "sorel-cli --version : $("$cli" --version), attendu $version" >&2; exit 1; }
[ "$("$root/usr/bin/sorel" --version)" = "sorel $version" ] || { echo "sorel --version : $("$root/usr/bin/sorel" --version)" >&2; exit 1; }

# A user's first day, in the scratch folder: no SOREL_HOME, no SOREL_INI.
export XDG_DATA_HOME="$scratch/donnees" FIREBIRD_LOCK="$scratch/verrous"
unset SOREL_HOME SOREL_INI
(cd "$scratch" && "$cli" init-db)
home="$XDG_DATA_HOME/sorel"
for made in CheminBase.ini base/DONNEESBASE.gdb modeles/annexe1.xlsx; do
  [ -e "$home/$made" ] || { echo "init-db n'a pas créé $home/$made" >&2; exit 1; }
done
"$cli" sql "SELECT COUNT(*) AS TYPES FROM TYPERETENUE"
