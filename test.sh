#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the repository tests
# run on SQLite and on a private MariaDB server started here for the run.
set -euo pipefail
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages
zorv_build "$ZORV_ROOT/build" -DZORV_BUILD_TESTS=ON

source "$ZORV_ROOT/tests/mariadb_server.sh"
zorv_mariadb_start
trap zorv_mariadb_stop EXIT

ctest --test-dir "$ZORV_ROOT/build" --output-on-failure -j"${ZORV_JOBS:-$(nproc)}"
