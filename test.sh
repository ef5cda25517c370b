#!/usr/bin/env bash
# Installs what is missing, builds, starts a PostgreSQL server of its own, runs every test and
# stops the server.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
install_missing_packages

preset=${LIBRARY_PRESET:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

source scripts/test-postgres.sh
start_test_postgres
trap stop_test_postgres EXIT

export LIBRARY_TEST_PG_HOST=127.0.0.1
export LIBRARY_TEST_PG_PORT="$pg_port"
export LIBRARY_TEST_PG_USER=postgres
export LIBRARY_TEST_PG_SOCKET="$pg_socket_dir"
export LIBRARY_REQUIRE_POSTGRES=1
# What a test needs to stop and start the server (it runs alone: see tests/circulation).
export LIBRARY_TEST_PG_DATA="$pg_data"
export LIBRARY_TEST_PG_CTL="$pg_bin/pg_ctl"
export LIBRARY_TEST_PG_LOG="$pg_root/server.log"
if [ "$(id -u)" -eq 0 ]; then export LIBRARY_TEST_PG_RUN_AS=postgres; fi
ctest --preset "$preset" "$@"
