#!/usr/bin/env bash
# Several desks on one Firebird server, in one command: bench/run-desks-bench.sh
# Starts a private server on 127.0.0.1 (tests/server/run-with-server.sh), makes eight companies of
# ROWS Annexe II rows each, then for N = 1, 2, 4 and 8 simultaneous clients (separate sorel-cli
# processes) measures in the same run:
#   generations  each client generates its own company GENERATIONS times in a row;
#                total generations per minute;
#   posts        each client adds POSTS rows, one transaction each, to the same annex of the same
#                company (every client competing for the next number); total rows per second.
# Every command must succeed and the rows must hold no number twice; a failure is counted.
# Environment: BUILD_DIR (default build/release), ROWS (2000), GENERATIONS (3), POSTS (200).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --inside ]; then
  build=${BUILD_DIR:-$root/build/release}
  [ -d "$build" ] || (cd "$root" && cmake --preset release > /dev/null)
  cmake --build "$build" > /dev/null
  exec "$root/tests/server/run-with-server.sh" "$0" --inside "$build/src/sorel-cli"
fi
cli=$2
rows=${ROWS:-2000}; generations=${GENERATIONS:-3}; posts=${POSTS:-200}
work=$(mktemp -d /tmp/sorel-desks-bench.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
companies=()
for i in 1 2 3 4 5 6 7 8; do companies+=("${i}${i}${i}${i}${i}${i}${i}AM000"); done
"$root/tests/server/make-office-base.sh" "$cli" "$work" "$rows" "${companies[@]}"
run() { "$cli" --ini "$work/CheminBase.ini" "$@"; }

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.1f\", $1 }"; }
: > "$work/failures"

# clients N COMMAND-FOR-CLIENT: runs N clients at once, prints the seconds they took together.
clients() {
  local n=$1 body=$2 pids=() start
  start=$(now)
  for i in $(seq 0 $((n - 1))); do
    $body "$i" > "$work/client$i.out" 2>&1 & pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "$i" >> "$work/failures"; echo "échec du client $i :" >&2; tail -n 3 "$work/client$i.out" >&2; }
  done
  calc "$(now) - $start"
}
generations_of() {  # generations_of CLIENT
  mkdir -p "$work/out$1"
  for _ in $(seq 1 "$generations"); do
    run generate --company "${companies[$1]}" --kind 0 --out "$work/out$1" > /dev/null
  done
}
posts_of() { run add-rows ANNEXEII --company "${companies[0]}" --count "$posts"; }

printf '%-8s %-28s %-28s\n' clients "générations / minute" "lignes écrites / seconde"
added=0
for n in 1 2 4 8; do
  gen_s=$(clients "$n" generations_of)
  post_s=$(clients "$n" posts_of)
  added=$((added + n * posts))
  printf '%-8s %-28s %-28s\n' "$n" \
    "$(calc "$n * $generations * 60 / $gen_s") ($gen_s s)" "$(calc "$n * $posts / $post_s") ($post_s s)"
done
distinct=$(run sql "SELECT COUNT(DISTINCT NUMEROORDRE) || '/' || COUNT(*) || '/' || MAX(NUMEROORDRE) FROM ANNEXEII WHERE IDENTIFIANT = '${companies[0]}'" | tail -1)
expected=$((rows + added))
[ "$distinct" = "$expected/$expected/$expected" ] || { echo "numéros : $distinct, attendu $expected partout"; echo numbers >> "$work/failures"; }
errors=$(wc -l < "$work/failures")
echo "Lignes par société : $rows ; générations par client : $generations ; lignes par client : $posts"
echo "Erreurs : $errors"
[ "$errors" -eq 0 ]
