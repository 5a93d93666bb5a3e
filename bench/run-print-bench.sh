#!/usr/bin/env bash
# The printing benchmark in one command: bench/run-print-bench.sh [ROWS]
# Builds the generation benchmark's company (ROWS Annexe II rows, 100,000 by default) and prints
# the Annexe II listing to PDF with sorel-cli, measuring wall time, peak memory and pages; then the
# same at a tenth of the rows, to show that memory does not grow with the number of pages; then
# the print preview of the full listing: time to its first page, laid out page by page, against
# laying every page out before showing one (bench/preview_bench.cpp).
set -euo pipefail
rows=${1:-100000}
source "$(dirname "$0")/lib.sh"
bench_setup

print() {  # print DIR: "seconds peak-kilobytes pages bytes"
  /usr/bin/time -f "%e %M" -o "$work/time" "$cli" --ini "$1/CheminBase.ini" print annexe 2 \
    --company 1234567AM000 --pdf "$1/annexe2.pdf" > "$work/out"
  echo "$(tail -n 1 "$work/time") $(pdfinfo "$1/annexe2.pdf" | awk '/^Pages:/ {print $2}') $(stat -c %s "$1/annexe2.pdf")"
}

echo "Création des données…"
SOREL_CLI=$cli "$root/bench/make-bench-company.sh" "$work/small" 10 $((rows / 10)) 1
SOREL_CLI=$cli "$root/bench/make-bench-company.sh" "$work/full" 10 "$rows" 1
read -r small_s small_kb small_pages small_bytes < <(print "$work/small")
read -r full_s full_kb full_pages full_bytes < <(print "$work/full")
printf '%-28s %10s %10s %8s %12s\n' "Annexe II vers PDF" "secondes" "Mo max" "pages" "octets"
printf '%-28s %10s %10d %8s %12s\n' "$((rows / 10)) lignes" "$small_s" $((small_kb / 1024)) "$small_pages" "$small_bytes"
printf '%-28s %10s %10d %8s %12s\n' "$rows lignes" "$full_s" $((full_kb / 1024)) "$full_pages" "$full_bytes"

preview() {  # preview MODE: the bench's line, then "seconds peak-kilobytes"
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %M" -o "$work/time" \
    "$build/bench/preview_bench" "$work/full/CheminBase.ini" "$1"
  tail -n 1 "$work/time"
}
echo
printf '%-44s %10s %10s %8s\n' "Aperçu, $rows lignes" "secondes" "Mo max" "pages"
read -r _ first_s _ first_pages _ < <(preview first | paste -sd' ')
read -r _ _ all_s _ _ all_kb < <(preview all | paste -sd' ')
read -r _ whole_s whole_pages _ whole_kb < <(preview whole | paste -sd' ')
printf '%-44s %10s %10s %8s\n' "première page (page par page)" "$first_s" "" "$first_pages"
printf '%-44s %10s %10d %8s\n' "toutes les pages, derrière la première" "$all_s" $((all_kb / 1024)) ""
printf '%-44s %10s %10d %8s\n' "toutes les pages avant la première (avant)" "$whole_s" $((whole_kb / 1024)) "$whole_pages"
awk -v a="$first_s" -v b="$whole_s" 'BEGIN { if (a > 0) printf "rapport avant / maintenant pour la première page : %.0f\n", b / a }'
