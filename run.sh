#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the standalone edition.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
install_missing_packages

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/stage/library "$@"
