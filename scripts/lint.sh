#!/usr/bin/env bash
# Static checks over src, tests, bench and packaging: clang-format in check mode (.clang-format),
# then clang-tidy with the checks of .clang-tidy on every source file the dev build compiles
# (scripts/tidy.py, which skips a file unchanged since it was last found clean). Needs a built dev
# tree (./test.sh makes it): the compile commands, the generated moc files, the recorded includes.
# Prints each finding; the exit status is non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t files < <(find src tests bench packaging \( -name '*.cpp' -o -name '*.h' \) | sort)
echo "clang-format : ${#files[@]} fichiers"
clang-format --dry-run --Werror "${files[@]}" || status=1

if [ ! -f build/dev/compile_commands.json ]; then
  echo "build/dev/compile_commands.json manquant : lancez d'abord ./test.sh" >&2
  exit 1
fi
scripts/tidy.py build/dev || status=1
exit $status
