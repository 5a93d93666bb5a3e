#!/usr/bin/env bash
# Builds the Debian package sorel_<version>_amd64.deb from a preset's build (release by default):
# the two programs and what the package carries (icons, spreadsheet models, manual page), then
# cpack. Prints the package's path on its last line.
#   scripts/package.sh [PRESET]    CI passes dev, whose build its first stage has just made
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" --target sorel-package-files
cd "build/$preset"
rm -f sorel_*.deb
cpack -G DEB > cpack.log || { cat cpack.log >&2; exit 1; }
ls "$PWD"/sorel_*_amd64.deb
