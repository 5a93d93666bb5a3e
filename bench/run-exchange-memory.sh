#!/usr/bin/env bash
# Peak memory (maximum resident set size, /usr/bin/time -v) of each import alone: 100,000 and
# 1,000,000 Annexe II rows from CSV and .xlsx, 100,000 rows beside 100,000 of another company,
# and the three hostile workbooks. Usage: bench/run-exchange-memory.sh [BUILD-DIR]
set -euo pipefail
bench=${1:-build/release}/bench/exchange_bench
measure() {
  /usr/bin/time -v "$bench" "$@" 2> /tmp/exchange-memory.$$ | sed 's/^/  /'
  echo "  pic mémoire : $(grep 'Maximum resident' /tmp/exchange-memory.$$ | awk '{print $6}') kB"
  rm -f /tmp/exchange-memory.$$
}
for kind in csv xlsx; do
  for rows in 100000 1000000; do echo "import $kind $rows"; measure import "$kind" "$rows"; done
done
echo "import csv 100000, 100000 lignes d'une autre société"; measure import csv 100000 100000
for file in cellule imbrication partages; do echo "hostile $file"; measure hostile "$file"; done
