#!/usr/bin/env bash
# An office's base on the server named by SOREL_TEST_SERVER (run inside run-with-server.sh):
# DIR/CheminBase.ini pointing at DIR/base on that server, the base created by sorel-cli init-db,
# and each company (exercise 2023) with ROWS Annexe II rows made by the engine itself.
# Usage: make-office-base.sh SOREL-CLI DIR ROWS CODE12…
set -euo pipefail
cli=$1; dir=$2; rows=$3; shift 3
: "${SOREL_TEST_SERVER:?run me through run-with-server.sh}"
mkdir -p "$dir/base"
printf '[CheminBase]\r\nRep=%s:%s\r\n' "$SOREL_TEST_SERVER" "$dir/base" > "$dir/CheminBase.ini"
"$cli" --ini "$dir/CheminBase.ini" init-db > /dev/null
{
  echo "SET TERM ^ ;"
  for code in "$@"; do
    id=${code:0:7}
    echo "INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, ACTIVITE, VILLE, RUE, NUMERO, CODEPOSTAL, EXERCICE, AJOUTERANNEXEVII) VALUES ('$id', 'A', 'M', '000', 'Societe $id', 'Commerce', 'Tunis', 'Rue $id', '1', '1000', 2023, 'N')^"
    echo "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= $rows) DO BEGIN
      INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, NETSERVIS, PHYSIQUEMORALE, REMUNERATIONARTISTES, OPERATEURTELEPHONIQUE, ACTIONJETON, MONTANTPRIMESCONSEIL, TAUXRETENUE, RETENUESURTVA, BASERETENUETVA, NONSOUMISEREGIMEREEL)
      VALUES ('$code', '2023', :i, '2', LPAD(:i, 8, '0'), 'Fournisseur ' || :i, 'Activite', 'Rue ' || :i, '1', 1000 + :i + $id / 1000000, 0, 0, 0, 0, 100, 900 + :i + $id / 1000000, '1', 0, 'N', 'N', 0, 10, 0, 0, 'N');
      i = i + 1; END END^"
  done
  echo "SET TERM ; ^"
  echo "COMMIT;"
} | isql-fb -q -b -user SYSDBA -password "$SOREL_DB_PASSWORD" "$SOREL_TEST_SERVER:$dir/base/DONNEESBASE.gdb"
