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
ctest --preset "$preset" "$@"
