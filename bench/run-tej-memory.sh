#!/usr/bin/env bash
# Peak memory (maximum resident set size, /usr/bin/time), time and processor time (user+sys) of
# `sorel-cli tej` writing the file of one month of OPERATIONS supplier operations (default: 10,000
# then 100,000), one detail line each, over 1,000 third parties; then, once that month is filed and
# a few of its operations changed (and a few deleted), of `sorel-cli tej-check` (the month's
# problems and state) and of the rectifying file.
# Usage: bench/run-tej-memory.sh [OPERATIONS...] (BUILD_DIR: the build to use, build/release by
# default).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_setup sorel-cli
parties=1000

make_month() {  # make_month DIR OPERATIONS
  local dir=$1 n=$2
  mkdir -p "$dir/out"
  printf '[CheminBase]\r\nRep=%s\r\n' "$dir" > "$dir/CheminBase.ini"
  "$cli" --ini "$dir/CheminBase.ini" init-db > /dev/null
  {
    echo "INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE) VALUES ('1234567', 'A', 'M', '000', 'Societe Banc d''Essai', 2026);"
    echo "SET TERM ^ ;"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= $parties) DO BEGIN INSERT INTO TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, ACTIVITE, ADRESSE) VALUES (:i, '1', '2', LPAD(:i, 7, '0') || 'A', 'Fournisseur ' || :i, 'Commerce', 'Rue ' || :i || ', Tunis'); INSERT INTO TIERSTEJ (CODE, EMAIL, TELEPHONE) VALUES (:i, 'compta' || :i || '@fournisseur.tn', '71 000 ' || LPAD(MOD(:i, 1000), 3, '0')); i = i + 1; END END^"
    # Operation i: fees of third party 1 + i mod PARTIES, on a day of March 2026.
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE c INTEGER; DECLARE d DATE; BEGIN WHILE (i <= $n) DO BEGIN c = 1 + MOD(:i, $parties); d = CAST('2026-03-01' AS DATE) + MOD(:i, 31); INSERT INTO RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIARE, ADRESSE, PHYSIQUEMORALE, MONTANTBRUT, MONTANTRETENUE) VALUES ('1234567AM000', '2026', :i, :c, :d, '1', LPAD(:c, 7, '0') || 'A', 'Fournisseur ' || :c, 'Rue ' || :c || ', Tunis', '2', 1000 + MOD(:i, 97), 100 + MOD(:i, 97) * 0.1); INSERT INTO RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CATEGORIERETENUE, TYPEMONTANTS, MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE) VALUES ('1234567AM000', '2026', :i, 4, '5', '1', 1000 + MOD(:i, 97), 10, 100 + MOD(:i, 97) * 0.1, :c, :d); i = i + 1; END END^"
    echo "SET TERM ; ^"
    echo "COMMIT;"
  } | isql-fb -q -b -user SYSDBA "$dir/DONNEESBASE.gdb" 2> /dev/null
}

# After the month is filed: operations 1 to 10 change their amounts, 11 to 15 are deleted.
change_month() {  # change_month DIR
  {
    echo "UPDATE RTENUEALASOURCERECAP SET MONTANTBRUT = MONTANTBRUT + 10, MONTANTRETENUE = MONTANTRETENUE + 1 WHERE NUMERO <= 10;"
    echo "UPDATE RTENUEALASOURCE SET MONTANTBRUT = MONTANTBRUT + 10, MONTANTRETENUE = MONTANTRETENUE + 1 WHERE NUMERO <= 10;"
    echo "DELETE FROM RTENUEALASOURCE WHERE NUMERO BETWEEN 11 AND 15;"
    echo "DELETE FROM RTENUEALASOURCERECAP WHERE NUMERO BETWEEN 11 AND 15;"
    echo "COMMIT;"
  } | isql-fb -q -b -user SYSDBA "$1/DONNEESBASE.gdb" 2> /dev/null
}

# figure DIR LABEL OPERATIONS COMMAND [ARGUMENTS…]: one figure line for `sorel-cli COMMAND` on the
# month, with the file it wrote when it writes one.
figure() {
  local dir=$1 label=$2 n=$3 before file
  shift 3
  before=$(ls "$dir/out")
  read -r seconds kb processor < <(measure "$cli" --ini "$dir/CheminBase.ini" "$@" \
    --company 1234567AM000 --month 2026-03)
  printf '%-18s %6d opérations : %6s s (processeur %.1f s), mémoire max %4d Mo' \
    "$label" "$n" "$seconds" "$processor" $((kb / 1024))
  file=$(comm -13 <(echo "$before") <(ls "$dir/out"))
  if [ -n "$file" ]; then
    printf ', fichier %s de %d Mo' "$file" $(($(stat -c %s "$dir/out/$file") / 1024 / 1024))
  fi
  echo
}

echo "Charge de la machine : $(uptime)"
for n in "${@:-10000 100000}"; do
  for each in $n; do
    make_month "$work/m$each" "$each"
    figure "$work/m$each" "tej initial," "$each" tej --act 0 --out "$work/m$each/out"
    change_month "$work/m$each"
    figure "$work/m$each" "tej-check," "$each" tej-check
    figure "$work/m$each" "tej rectificatif," "$each" tej --act 1 --out "$work/m$each/out"
    rm -rf "$work/m$each"
  done
done
