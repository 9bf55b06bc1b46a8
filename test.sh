#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the repository tests
# run on SQLite and on a private MariaDB server started here for the run. A
# run without that server fails: half the repository tests would not run.
set -euo pipefail
started=$(date +%s)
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
# CI gives a run 90 minutes, installation and build included. Each test
# executable's own time-out (cmake/ZorvArea.cmake) is for one hang; however
# many hang, the tests stop 80 minutes after this script began: ctest times
# out the executables still running then and starts no other. It takes a
# time of day, and one already past as tomorrow's, so it gets one at least
# a minute ahead.
deadline=$((started + 80 * 60))
now=$(date +%s)
[ "$deadline" -ge $((now + 60)) ] || deadline=$((now + 60))
stop=$(date -d "@$deadline" +%H:%M:%S)
status=0
GTEST_OUTPUT="xml:$results/" ctest --test-dir "$ZORV_ROOT/build" --output-on-failure \
  -j"${ZORV_JOBS:-$(nproc)}" --stop-time "$stop" || status=$?
if [ "$(date +%s)" -ge "$deadline" ]; then
  echo "test.sh: the tests were stopped at $stop, 80 minutes after the start; those not started did not run." >&2
  [ "$status" -ne 0 ] || status=1
fi
skipped=$(cat "$results"/*.xml 2>/dev/null | grep -c '<skipped' || true)
echo "Test cases skipped: ${skipped:-0}"
exit "$status"
