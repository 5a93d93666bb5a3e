#!/usr/bin/env bash
# Fails when an include line points the wrong way: a subsystem reaching one it does not sit on, a
# core file reaching a ui file or a widget header, or a core library linking Widgets.
# The allowed map is the layering of src/CMakeLists.txt, written once more here on purpose: a new
# dependency must be a decision taken in both places.
set -uo pipefail
src="${1:-$(dirname "$0")/../../src}"

declare -A may=(
  [datastore]="datastore"
  [forms]="datastore forms"
  [reference]="datastore forms reference"
  [annexes]="datastore forms reference annexes"
  [declaration]="datastore forms reference annexes declaration"
  [withholdings]="datastore forms reference withholdings"
  [building]="datastore forms reference annexes withholdings building"
  [report]="datastore forms reference annexes declaration withholdings report"
  [exchange]="datastore forms reference annexes withholdings exchange"
  [tej]="datastore forms reference withholdings tej"
  [review]="datastore forms reference annexes declaration withholdings building report exchange tej review"
  [shell]="datastore forms reference annexes declaration withholdings building report exchange tej review shell"
  [startup]="datastore forms reference annexes declaration withholdings building report exchange tej review startup"
  [cli]="*"
  [app]="*"
)

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

while IFS= read -r file; do
  rel="${file#"$src"/}"
  sub="${rel%%/*}"
  layer="$(cut -d/ -f2 <<<"$rel")"
  [ -n "${may[$sub]+x}" ] || { fault "$rel: subsystem '$sub' missing from the allowed map"; continue; }
  while IFS= read -r inc; do
    target="${inc%%/*}"
    if [ "${may[$sub]}" != "*" ] && ! grep -qw -- "$target" <<<"${may[$sub]}"; then
      fault "$rel includes $inc: $sub does not sit on $target"
    fi
    if [ "$layer" = core ] && [[ "$inc" == */ui/* ]]; then
      fault "$rel includes $inc: a core file never includes a ui file"
    fi
  done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)"/\1/p' "$file")
  if [ "$layer" = core ] && grep -qE '^#include <(QtWidgets/|QWidget|QDialog|QApplication|QMessageBox|QTableView|QLineEdit|QAbstractButton|QPushButton)' "$file"; then
    fault "$rel: a core file includes a widget header"
  fi
done < <(find "$src" -name '*.h' -o -name '*.cpp')

# A core library never links Widgets nor a ui library.
for cmake in "$src"/*/CMakeLists.txt; do
  awk -v f="$cmake" '
    /^sorel_library\(/ { core = ($0 !~ /_ui/) }
    core && /LINKS/ && /(Widgets|_ui)/ { print f ": a core library links " $0; bad = 1 }
    END { exit bad }' "$cmake" || faults=$((faults + 1))
done

[ "$faults" -eq 0 ] && echo "dependencies: one direction only" || exit 1
