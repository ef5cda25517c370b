# A throw-away PostgreSQL 15 server for the tests: its own data folder, listening on the
# loopback address and a socket folder of its own only. Sourced by test.sh.

pg_bin=/usr/lib/postgresql/15/bin
pg_port=${LIBRARY_TEST_PG_PORT:-55432}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

start_test_postgres() {
  pg_root=$(mktemp -d /tmp/library-pg.XXXXXX)
  pg_data="$pg_root/data"
  pg_socket_dir="$pg_root/socket"
  mkdir -p "$pg_socket_dir"
  [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$pg_root"
  chmod 755 "$pg_root"
  as_postgres "$pg_bin/initdb" -D "$pg_data" -U postgres --auth-local=peer --auth-host=trust \
    -E UTF8 --locale=C.UTF-8 >"$pg_root/initdb.log" 2>&1 || { cat "$pg_root/initdb.log"; return 1; }
  cat >>"$pg_data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
include 'port.conf'
unix_socket_directories = '$pg_socket_dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
CONF
  # The superuser the tests create databases with needs no password on the loopback address;
  # every other role signs in with its password there, and as its own system user on the socket.
  cat >"$pg_data/pg_hba.conf" <<HBA
local all all peer
host all postgres 127.0.0.1/32 trust
host all all 127.0.0.1/32 scram-sha-256
HBA
  # Another run on this machine may hold the port, or take the same free one at the same moment:
  # then the server cannot bind it, and the next port is tried.
  local attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    while port_in_use "$pg_port"; do pg_port=$((pg_port + 1)); done
    echo "port = $pg_port" >"$pg_data/port.conf"
    rm -f "$pg_root/server.log"
    if as_postgres "$pg_bin/pg_ctl" -D "$pg_data" -l "$pg_root/server.log" -w -t 60 start >/dev/null 2>&1; then
      break
    fi
    if [ "$attempt" -eq 10 ] || ! grep -q "could not bind\|could not create any TCP/IP sockets" "$pg_root/server.log"; then
      cat "$pg_root/server.log"
      return 1
    fi
    pg_port=$((pg_port + 1))
  done
  as_postgres psql -h "$pg_socket_dir" -p "$pg_port" -U postgres -qc \
    "CREATE ROLE $(id -un) SUPERUSER LOGIN" >/dev/null 2>&1 || true
  echo "PostgreSQL test server on 127.0.0.1:$pg_port"
}

stop_test_postgres() {
  [ -n "${pg_data:-}" ] || return 0
  as_postgres "$pg_bin/pg_ctl" -D "$pg_data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pg_root"
}
