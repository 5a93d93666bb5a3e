#!/usr/bin/env bash
# The annex creation benchmark in one command: bench/run-creation-bench.sh [LINES [PARTIES]]
# Builds a company with LINES daily withholding lines (default 200,000) over PARTIES third
# parties (default 5,000), four types each, then measures in one run:
#   create  sorel-cli create-annexes over the whole exercise (wall time and peak memory);
#   floor   the same lines read by isql-fb (the creation's own query) into /dev/null, plus as many
#           inserts as the creation wrote rows, in one transaction, on a copy of the database;
#   memory  peak memory of create at a tenth of the lines, to show it does not grow with them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
lines=${1:-200000}
parties=${2:-5000}
[ -d "$build" ] || (cd "$root" && cmake --preset release > /dev/null)
cmake --build "$build" > /dev/null
cli=$build/src/sorel-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIREBIRD_LOCK=$work/locks
mkdir -p "$FIREBIRD_LOCK"

measure() {  # prints "seconds peak-kilobytes"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null
  tail -n 1 "$work/time"
}

make_company() {  # make_company DIR LINES
  local dir=$1 n=$2
  mkdir -p "$dir"
  printf '[CheminBase]\r\nRep=%s\r\n' "$dir" > "$dir/CheminBase.ini"
  "$cli" --ini "$dir/CheminBase.ini" init-db > /dev/null
  {
    echo "INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE) VALUES ('1234567', 'A', 'M', '000', 'Societe Banc d''Essai', 2023);"
    echo "SET TERM ^ ;"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= $parties) DO BEGIN INSERT INTO TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, ACTIVITE, ADRESSE) VALUES (:i, '1', '1', LPAD(:i, 7, '0') || 'A', 'Fournisseur ' || :i, 'Commerce', 'Rue ' || :i || ', Tunis'); i = i + 1; END END^"
    # Line i: third party 1 + i mod PARTIES, one of four types (fees, hotel rents, savings
    # interest, purchases), dated through the year.
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE t INTEGER; BEGIN WHILE (i <= $n) DO BEGIN t = MOD(i / $parties, 4); INSERT INTO RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS) VALUES ('1234567AM000', '2023', :i, DECODE(:t, 0, 4, 1, 11, 2, 13, 29), 1000 + MOD(:i, 97), 10, 100 + MOD(:i, 97) * 0.1, 1 + MOD(:i, $parties), CAST('2023-01-01' AS DATE) + MOD(:i, 365), '1'); i = i + 1; END END^"
    echo "SET TERM ; ^"
    echo "COMMIT;"
  } | isql-fb -q -b -user SYSDBA "$dir/DONNEESBASE.gdb"
}
create() {  # create DIR
  measure "$cli" --ini "$1/CheminBase.ini" create-annexes --company 1234567AM000 \
    --from 2023-01-01 --to 2023-12-31
}

echo "Création des données…"
make_company "$work/small" $((lines / 10))
make_company "$work/full" "$lines"
cp "$work/full/DONNEESBASE.gdb" "$work/floor.gdb"

read -r small_s small_kb < <(create "$work/small")
read -r create_s create_kb < <(create "$work/full")
rows=$("$cli" --ini "$work/full/CheminBase.ini" sql "SELECT (SELECT COUNT(*) FROM ANNEXEII) + (SELECT COUNT(*) FROM ANNEXEIII) + (SELECT COUNT(*) FROM ANNEXEV) FROM RDB\$DATABASE" | tail -n 1)

cat > "$work/floor.sql" <<SQL
SELECT L.NUMERO, L.CODE, L.TYPERETENUE, L.MONTANTBRUT, L.MONTANTRETENUE, L.TAUX, L.TYPEMONTANTS, T.CODE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, T.ADRESSE, T.ACTIVITE, T.PHYSIQUEMORALE FROM RTENUEALASOURCE L LEFT JOIN TIERS T ON T.CODE = L.CODE WHERE L.CODESOCIETE = '1234567AM000' AND L.EXERCICE = '2023' AND L.DATERETENUE >= '2023-01-01' AND L.DATERETENUE < '2024-01-01' ORDER BY L.CODE, L.TYPERETENUE, L.DATERETENUE, L.NUMERO;
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= $rows) DO BEGIN INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, PHYSIQUEMORALE, MONTANTBRUT, RETENUESOPERES, NETSERVIS, TAUXRETENUE, NUMEROTYPE) VALUES ('1234567AM000', '2023', :i, '1', LPAD(:i, 13, '0'), RPAD('Fournisseur', 40), RPAD('Commerce', 40), RPAD('Rue', 120), '1', 1000, 100, 900, 10, 4); i = i + 1; END END^
SET TERM ; ^
COMMIT;
SQL
read -r floor_s floor_kb < <(measure isql-fb -q -user SYSDBA -i "$work/floor.sql" "$work/floor.gdb")

calc() { awk "BEGIN { print $1 }"; }
printf 'Lignes de retenue : %d sur %d tiers ; lignes d annexes créées : %d\n' "$lines" "$parties" "$rows"
printf 'create-annexes    : %6.2f s, mémoire max %d Mo\n' "$create_s" $((create_kb / 1024))
printf 'plancher          : %6.2f s  (isql-fb : lecture des lignes + %d insertions, une transaction)\n' "$floor_s" "$rows"
printf 'create / plancher : %.2f   (objectif ≤ 2)\n' "$(calc "$create_s / $floor_s")"
printf 'mémoire max : %d Mo pour %d lignes, %d Mo pour un dixième (isql-fb seul : %d Mo)\n' \
  $((create_kb / 1024)) "$lines" $((small_kb / 1024)) $((floor_kb / 1024))
