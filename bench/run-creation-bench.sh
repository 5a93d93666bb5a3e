#!/usr/bin/env bash
# The annex creation benchmark in one command: bench/run-creation-bench.sh [LINES [PARTIES]]
# Builds a company with LINES daily withholding lines (default 200,000) over PARTIES third
# parties (default 5,000), four types each, then measures in one run:
#   create  sorel-cli create-annexes over the whole exercise (wall time and peak memory);
#   floor   isql-fb -i FILE on a copy of the database: the same lines grouped by third party and
#           type and inserted as annex rows by one INSERT … SELECT … GROUP BY, committed;
#   memory  peak memory of create at a tenth of the lines, to show it does not grow with them.
set -euo pipefail
lines=${1:-200000}
parties=${2:-5000}
source "$(dirname "$0")/lib.sh"
bench_setup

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

read -r small_s small_kb _ < <(create "$work/small")
read -r create_s create_kb create_cpu < <(create "$work/full")
rows=$("$cli" --ini "$work/full/CheminBase.ini" sql "SELECT (SELECT COUNT(*) FROM ANNEXEII) + (SELECT COUNT(*) FROM ANNEXEIII) + (SELECT COUNT(*) FROM ANNEXEV) FROM RDB\$DATABASE" | tail -n 1)

# The engine alone: the same lines grouped by third party and type and inserted as annex rows by
# one INSERT … SELECT … GROUP BY, committed.
cat > "$work/floor.sql" <<SQL
INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, PHYSIQUEMORALE, MONTANTBRUT, RETENUESOPERES, NETSERVIS, TAUXRETENUE, NUMEROTYPE) SELECT '1234567AM000', '2023', ROW_NUMBER() OVER (ORDER BY L.CODE, L.TYPERETENUE), T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, T.ACTIVITE, T.ADRESSE, T.PHYSIQUEMORALE, SUM(L.MONTANTBRUT), SUM(L.MONTANTRETENUE), SUM(L.MONTANTBRUT) - SUM(L.MONTANTRETENUE), MAX(L.TAUX), L.TYPERETENUE FROM RTENUEALASOURCE L JOIN TIERS T ON T.CODE = L.CODE WHERE L.CODESOCIETE = '1234567AM000' AND L.EXERCICE = '2023' AND L.DATERETENUE >= '2023-01-01' AND L.DATERETENUE < '2024-01-01' GROUP BY L.CODE, L.TYPERETENUE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, T.ACTIVITE, T.ADRESSE, T.PHYSIQUEMORALE;
COMMIT;
SQL
read -r floor_s floor_kb floor_cpu < <(measure isql-fb -q -user SYSDBA -i "$work/floor.sql" "$work/floor.gdb")

printf 'Lignes de retenue : %d sur %d tiers ; lignes d annexes créées : %d\n' "$lines" "$parties" "$rows"
printf 'create-annexes    : %6.2f s, mémoire max %d Mo\n' "$create_s" $((create_kb / 1024))
floor_rows=$(isql-fb -q -user SYSDBA "$work/floor.gdb" <<< "SELECT COUNT(*) FROM ANNEXEII;" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }')
printf 'plancher          : %6.2f s  (isql-fb -i : INSERT … SELECT … GROUP BY, %d lignes, validé)\n' "$floor_s" "$floor_rows"
printf 'create / plancher : %.2f   (objectif ≤ 1,5 ; ≤ 2 quand chaque ligne fait sa ligne d annexe)\n' "$(calc "$create_s / $floor_s")"
# On a shared machine the wall times follow its load; the processor time of each does not.
printf 'temps processeur  : %.2f s contre %.2f s, rapport %.2f\n' "$create_cpu" "$floor_cpu" \
  "$(calc "$create_cpu / $floor_cpu")"
printf 'mémoire max : %d Mo pour %d lignes, %d Mo pour un dixième (isql-fb seul : %d Mo)\n' \
  $((create_kb / 1024)) "$lines" $((small_kb / 1024)) $((floor_kb / 1024))
