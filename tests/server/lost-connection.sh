#!/usr/bin/env bash
# A server that goes away in the middle of a command (run inside run-with-server.sh, whose server
# this script ends): the command says in French that the connection was lost and that nothing
# of the operation was recorded, and exits non-zero.
# Usage: lost-connection.sh SOREL-CLI
set -euo pipefail
cli=$1
: "${SOREL_TEST_SERVER_PID:?run me through run-with-server.sh}"
work=$(mktemp -d /tmp/sorel-lost.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/make-office-base.sh" "$cli" "$work" 10 1111111AM000
timeout 120 "$cli" --ini "$work/CheminBase.ini" add-rows ANNEXEII --company 1111111AM000 \
  --count 1000000 > "$work/out" 2> "$work/err" & pid=$!
for _ in $(seq 1 600); do [ "$(wc -l < "$work/out")" -ge 50 ] && break; sleep 0.1; done
kill -9 "$SOREL_TEST_SERVER_PID"
status=0
wait "$pid" || status=$?
expected="La connexion au serveur $SOREL_TEST_SERVER a été perdue ; rien n'a été enregistré de l'opération en cours."
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || ! grep -qF "$expected" "$work/err"; then
  echo "add-rows après l'arrêt du serveur : code $status, message :"; cat "$work/err"
  exit 1
fi
echo "add-rows : $(wc -l < "$work/out") ligne(s) avant l'arrêt du serveur ; $(cat "$work/err")"
