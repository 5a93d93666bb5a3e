#!/usr/bin/env bash
# Static checks over src, tests and bench: clang-format in check mode (.clang-format), then
# clang-tidy with the checks of .clang-tidy on every source file the dev build compiles. Needs a
# built dev tree (./test.sh makes it): the compile commands and the generated moc files.
# Prints each finding; the exit status is non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
status=0

mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)
echo "clang-format : ${#files[@]} fichiers"
clang-format --dry-run --Werror "${files[@]}" || status=1

if [ ! -f build/dev/compile_commands.json ]; then
  echo "build/dev/compile_commands.json manquant : lancez d'abord ./test.sh" >&2
  exit 1
fi
echo "clang-tidy"
run-clang-tidy -quiet -extra-arg=-fno-color-diagnostics -p build/dev "^$root/(src|tests|bench)/.*\.cpp\$" > build/dev/clang-tidy.log 2>&1 ||
  status=1
# Only the findings and the lines that show them, not the progress of each file.
grep -E -A3 "(warning|error):" build/dev/clang-tidy.log || true
exit $status
