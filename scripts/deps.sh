#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need, when missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
#   scripts/deps.sh        everything: ./test.sh, the lint, the package checks, the benchmarks
#   scripts/deps.sh run    what building and running the programs needs (./run.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache
  qt6-base-dev libqt6sql6-ibase libgl1-mesa-dev
  firebird3.0-server-core libfbclient2 firebird-dev
  libfreexl-dev libminizip-dev libxlsxwriter-dev libssl-dev
  fonts-dejavu-core iso-codes python3
)
if [ "${1:-}" != run ]; then
  packages+=(
    clang-format clang-tidy
    firebird3.0-server firebird3.0-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth time poppler-utils
    dpkg-dev file desktop-file-utils appstream
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Paquets manquants. Installez-les avec :" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# The server package would try to start a system service; the project starts its own when needed.
apt-get install -y -q --no-install-recommends "${missing[@]}"
