#!/usr/bin/env bash
# Starts a private Firebird server on 127.0.0.1 (own configuration, lock folder and security
# database in a temporary folder, a free port, a password), runs the given test command against
# it through SOREL_TEST_SERVER, and stops the server whatever happens.
set -euo pipefail

fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
root=$(mktemp -d /tmp/sorel-fbserver.XXXXXX)
chmod 755 "$root"
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
password="srv-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"

for item in plugins intl UDF firebird.msg plugins.conf fbtrace.conf; do
  ln -s "$fb_lib/$item" "$root/$item"
done
: > "$root/databases.conf"
mkdir -p "$root/lock"
cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"
cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
DatabaseAccess = Full
CONF

export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock"
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" |
  isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null

/usr/sbin/firebird > "$root/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

# The tests are clients: they keep the machine's own client configuration.
unset FIREBIRD
export FIREBIRD_LOCK=/tmp/firebird
export SOREL_TEST_SERVER="127.0.0.1/$port" SOREL_DB_PASSWORD="$password"
export SOREL_TEST_SERVER_PID=$server_pid  # for a test of a server that goes away
"$@"
