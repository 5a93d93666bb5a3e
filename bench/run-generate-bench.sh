#!/usr/bin/env bash
# The generation benchmark in one command: bench/run-generate-bench.sh
# Builds a company with 50,000 Annexe I rows, 100,000 Annexe II rows and 300 rows in each other
# annex, then measures in one run:
#   generate  sorel-cli generate, end to end (wall time and peak memory);
#   again     the same generation run a second time, nothing edited (the verification then
#             has no row left to write);
#   floor     the same Annexe I and II rows read once by isql-fb (-i FILE) into /dev/null, in
#             order number order as generate reads them, plus one UPDATE of each table touching
#             them all, committed;
#   naive     each row fetched, recomputed and posted on its own, every post committed
#             (bench/naivepost), timed on NAIVE_SAMPLE rows per annex and scaled to all the rows;
#   memory    peak memory of generate at a tenth of the rows, to show it does not grow with them.
# SOREL_CLI=path measures another build of sorel-cli against the same floor.
set -euo pipefail
sample=${NAIVE_SAMPLE:-1000}
source "$(dirname "$0")/lib.sh"
bench_setup
cli=${SOREL_CLI:-$cli}
generate() {  # generate DIR
  mkdir -p "$1/out"
  measure "$cli" --ini "$1/CheminBase.ini" generate --company 1234567AM000 --kind 0 --out "$1/out"
}

echo "Création des données…"
SOREL_CLI=$cli "$root/bench/make-bench-company.sh" "$work/small" 5000 10000 30
SOREL_CLI=$cli "$root/bench/make-bench-company.sh" "$work/full" 50000 100000 300
rows=$((50000 + 100000 + 5 * 300))
# The floor works on its own copy of the same rows, as fresh as the ones generate gets.
cp "$work/full/DONNEESBASE.gdb" "$work/floor.gdb"

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
read -r small_s small_kb _ < <(generate "$work/small")
read -r gen_s gen_kb gen_cpu < <(generate "$work/full")
read -r again_s _ < <(generate "$work/full")

cat > "$work/floor.sql" <<'SQL'
SELECT * FROM ANNEXEI WHERE CODESOCIETE = '1234567AM000' AND EXERCICE = '2023' ORDER BY NUMEROORDRE;
SELECT * FROM ANNEXEII WHERE IDENTIFIANT = '1234567AM000' AND EXERCICE = '2023' ORDER BY NUMEROORDRE;
UPDATE ANNEXEI SET TOTALREVENU = REVENUIMPOSABLE + AVANTAGENATURE WHERE CODESOCIETE = '1234567AM000' AND EXERCICE = '2023';
UPDATE ANNEXEII SET NETSERVIS = MONTANTBRUT - RETENUESOPERES WHERE IDENTIFIANT = '1234567AM000' AND EXERCICE = '2023';
COMMIT;
SQL
read -r floor_s _ floor_cpu < <(measure isql-fb -q -user SYSDBA -i "$work/floor.sql" "$work/floor.gdb")

read -r naive_sample_s _ < <(measure "$build/bench/naivepost" "$work/full/CheminBase.ini" "$sample")
naive_s=$(calc "$naive_sample_s * 150000 / (2 * $sample)")

printf 'Lignes : %d (Annexe I 50 000, Annexe II 100 000, 300 dans chacune des autres)\n' "$rows"
printf 'generate          : %6.2f s (processeur %.2f s), mémoire max %d Mo\n' "$gen_s" "$gen_cpu" \
  $((gen_kb / 1024))
printf 'generate (2e fois) : %5.2f s  (rien de modifié entre les deux)\n' "$again_s"
printf 'plancher          : %6.2f s (processeur %.2f s)  (isql-fb -i : lignes lues triées + UPDATE)\n' \
  "$floor_s" "$floor_cpu"
printf 'naïf              : %6.0f s  (estimé : %.2f s pour %d lignes par annexe)\n' \
  "$naive_s" "$naive_sample_s" "$sample"
printf 'generate / plancher : %.2f   (objectif ≤ 1,5) ; en temps processeur : %.2f\n' \
  "$(calc "$gen_s / $floor_s")" "$(calc "$gen_cpu / $floor_cpu")"
printf '2e generate / plancher : %.2f\n' "$(calc "$again_s / $floor_s")"
printf 'naïf / generate     : %.0f   (objectif ≥ 10)\n' "$(calc "$naive_s / $gen_s")"
printf 'mémoire max : %d Mo pour %d lignes, %d Mo pour un dixième (objectif < 150 Mo)\n' \
  $((gen_kb / 1024)) "$rows" $((small_kb / 1024))
printf 'charge moyenne (1, 5, 15 min) : %s au début, %s à la fin\n' "$load_before" \
  "$(cut -d ' ' -f 1-3 /proc/loadavg)"
