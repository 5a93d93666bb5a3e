# Sourced by the bench scripts: the build to measure, a scratch folder (removed on exit) with its
# own Firebird lock folder, and the timing of one command.
#   bench_setup [TARGET…]  sets root, build (BUILD_DIR, build/release by default), cli and work;
#                          builds the TARGETs, everything when none is named
#   measure COMMAND…       runs it (output discarded) and prints "seconds peak-kilobytes
#                          processor-seconds": on a shared machine the wall time also counts the
#                          waits for a core, the processor time (user + system) does not
#   calc EXPRESSION        awk's arithmetic
bench_setup() {
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${BUILD_DIR:-$root/build/release}
  [ -d "$build" ] || (cd "$root" && cmake --preset release > /dev/null)
  if [ $# -gt 0 ]; then
    cmake --build "$build" --target "$@" > /dev/null
  else
    cmake --build "$build" > /dev/null
  fi
  cli=$build/src/sorel-cli
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export FIREBIRD_LOCK=$work/locks
  mkdir -p "$FIREBIRD_LOCK"
}

measure() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" > /dev/null
  tail -n 1 "$work/time" | awk '{ print $1, $2, $3 + $4 }'
}

calc() { awk "BEGIN { print $1 }"; }
