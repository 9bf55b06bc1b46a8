#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the repository tests
# run on SQLite and on a private MariaDB server started here for the run. A
# run without that server fails: half the repository tests would not run.
set -euo pipefail
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages "${ZORV_TEST_PACKAGES[@]}"
zorv_build "$ZORV_ROOT/build" -DZORV_BUILD_TESTS=ON

source "$ZORV_ROOT/tests/mariadb_server.sh"
# Set before the start, so that a server left by a failed start is stopped too.
trap zorv_mariadb_stop EXIT
if ! zorv_mariadb_start; then
  echo "test.sh: the MariaDB test server is not available; the repository tests cannot run on MariaDB." >&2
  exit 1
fi

# Every test executable writes its results here; the skipped cases are counted from them.
results="$ZORV_ROOT/build/test-results"
rm -rf "$results"
mkdir -p "$results"
status=0
GTEST_OUTPUT="xml:$results/" ctest --test-dir "$ZORV_ROOT/build" --output-on-failure \
  -j"${ZORV_JOBS:-$(nproc)}" || status=$?
skipped=$(cat "$results"/*.xml 2>/dev/null | grep -c '<skipped' || true)
echo "Test cases skipped: ${skipped:-0}"
exit "$status"
