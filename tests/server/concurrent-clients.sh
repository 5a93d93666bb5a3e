#!/usr/bin/env bash
# Several desks on one server (run inside run-with-server.sh): four companies generated one after
# the other, then all four at once, then a generation beside a summary of the same company. Every
# command must succeed and the files of the simultaneous run must equal the sequential ones.
# Usage: concurrent-clients.sh SOREL-CLI [ROWS-PER-COMPANY]
set -euo pipefail
cli=$1; rows=${2:-2000}
: "${SOREL_TEST_SERVER:?run me through run-with-server.sh}"
work=$(mktemp -d /tmp/sorel-desks.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/base"
printf '[CheminBase]\r\nRep=%s:%s\r\n' "$SOREL_TEST_SERVER" "$work/base" > "$work/CheminBase.ini"
run() { "$cli" --ini "$work/CheminBase.ini" "$@"; }
run init-db > /dev/null

companies=(1111111AM000 2222222AM000 3333333AM000 4444444AM000)
{
  echo "SET TERM ^ ;"
  for code in "${companies[@]}"; do
    id=${code:0:7}
    echo "INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, ACTIVITE, VILLE, RUE, NUMERO, CODEPOSTAL, EXERCICE, AJOUTERANNEXEVII) VALUES ('$id', 'A', 'M', '000', 'Societe $id', 'Commerce', 'Tunis', 'Rue $id', '1', '1000', 2023, 'N')^"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= $rows) DO BEGIN
      INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, NETSERVIS, PHYSIQUEMORALE, REMUNERATIONARTISTES, OPERATEURTELEPHONIQUE, ACTIONJETON, MONTANTPRIMESCONSEIL, TAUXRETENUE, RETENUESURTVA, BASERETENUETVA, NONSOUMISEREGIMEREEL)
      VALUES ('$code', '2023', :i, '2', LPAD(:i, 8, '0'), 'Fournisseur ' || :i, 'Activite', 'Rue ' || :i, '1', 1000 + :i + $id / 1000000, 0, 0, 0, 0, 100, 900 + :i + $id / 1000000, '1', 0, 'N', 'N', 0, 10, 0, 0, 'N');
      i = i + 1; END END^"
  done
  echo "SET TERM ; ^"
  echo "COMMIT;"
} | isql-fb -q -b -user SYSDBA -password "$SOREL_DB_PASSWORD" "$SOREL_TEST_SERVER:$work/base/DONNEESBASE.gdb"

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

[ "$failed" -eq 0 ] && echo "quatre postes : tout a réussi, fichiers identiques"
exit "$failed"
