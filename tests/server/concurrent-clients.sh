#!/usr/bin/env bash
# Several desks on one server (run inside run-with-server.sh): four companies generated one after
# the other, then all four at once, then a generation beside a summary of the same company, then
# two desks adding rows to the same annex of the same company. Every command must succeed, the
# files of the simultaneous run must equal the sequential ones and no number is given twice.
# Usage: concurrent-clients.sh SOREL-CLI [ROWS-PER-COMPANY] [ROWS-PER-WRITER]
set -euo pipefail
cli=$1; rows=${2:-2000}; posts=${3:-150}
: "${SOREL_TEST_SERVER:?run me through run-with-server.sh}"
work=$(mktemp -d /tmp/sorel-desks.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
companies=(1111111AM000 2222222AM000 3333333AM000 4444444AM000)
"$(dirname "$0")/make-office-base.sh" "$cli" "$work" "$rows" "${companies[@]}"
run() { "$cli" --ini "$work/CheminBase.ini" "$@"; }

for code in "${companies[@]}"; do
  mkdir -p "$work/one-by-one/$code" "$work/together/$code"
  run generate --company "$code" --kind 0 --out "$work/one-by-one/$code" > /dev/null
done

pids=()
for code in "${companies[@]}"; do
  run generate --company "$code" --kind 0 --out "$work/together/$code" \
    > "$work/together/$code.out" 2>&1 & pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "Échec de la génération simultanée de ${companies[$i]} :"; cat "$work/together/${companies[$i]}.out"; failed=1
  fi
done
diff -r "$work/one-by-one" "$work/together" -x '*.out' || { echo "Fichiers différents"; failed=1; }

# A generation and a summary of the same company at the same moment.
mkdir -p "$work/again"
run generate --company "${companies[0]}" --kind 0 --out "$work/again" > "$work/again.out" 2>&1 & gen=$!
run summary --company "${companies[0]}" > "$work/summary.out" 2>&1 & sum=$!
wait "$gen" || { echo "Échec de la génération :"; cat "$work/again.out"; failed=1; }
wait "$sum" || { echo "Échec du récapitulatif :"; cat "$work/summary.out"; failed=1; }
diff -r "$work/one-by-one/${companies[0]}" "$work/again" || { echo "Fichiers différents"; failed=1; }

# Two desks adding rows to the same annex of the same company at the same moment: every row is
# written, each under its own number, the numbers following the existing ones without a gap.
run add-rows ANNEXEII --company "${companies[1]}" --count "$posts" > "$work/writer1.out" 2>&1 & w1=$!
run add-rows ANNEXEII --company "${companies[1]}" --count "$posts" > "$work/writer2.out" 2>&1 & w2=$!
wait "$w1" || { echo "Échec du premier poste :"; cat "$work/writer1.out"; failed=1; }
wait "$w2" || { echo "Échec du second poste :"; cat "$work/writer2.out"; failed=1; }
sort -n "$work/writer1.out" "$work/writer2.out" > "$work/given"
seq $((rows + 1)) $((rows + 2 * posts)) > "$work/expected"
cmp -s "$work/given" "$work/expected" || { echo "Numéros donnés deux fois ou perdus"; failed=1; }
stored=$(run sql "SELECT COUNT(DISTINCT NUMEROORDRE) FROM ANNEXEII WHERE IDENTIFIANT = '${companies[1]}'" | tail -1)
[ "$stored" -eq $((rows + 2 * posts)) ] || { echo "Lignes en base : $stored"; failed=1; }

[ "$failed" -eq 0 ] && echo "quatre postes : tout a réussi, fichiers identiques, numéros uniques"
exit "$failed"
