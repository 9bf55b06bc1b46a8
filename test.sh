#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the repository tests
# run on SQLite and on a private MariaDB server started here for the run. A
# run without that server fails: half the repository tests would not run.
set -euo pipefail
started=$(date +%s)
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages "${ZORV_TEST_PACKAGES[@]}"
# The benchmarks are built where they are run (README), not for the tests.
zorv_build "$ZORV_ROOT/build" -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=OFF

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
# Each test executable's own time-out (cmake/ZorvArea.cmake) is for one
# hang, and never cuts a run that is only slow. Where a run has a limit of
# its own (CI gives one 90 minutes, installation and build included),
# ZORV_TEST_STOP_MINUTES makes the tests stop that many minutes after this
# script began, however many hang: ctest is ended with the tests still
# running then, and starts no other. A stop that the build has already
# reached or nearly so is moved to three minutes from now, so that tests run.
# Stopped, interrupted or not, whatever the tests started and left running
# (LibreOffice, Chromium) is ended when ctest ends (zorv_ctest_until).
status=0
deadline=
if [ -n "${ZORV_TEST_STOP_MINUTES:-}" ]; then
  deadline=$((started + ZORV_TEST_STOP_MINUTES * 60))
  now=$(date +%s)
  [ "$deadline" -ge $((now + 180)) ] || deadline=$((now + 180))
fi
log="$ZORV_ROOT/build/Testing/test-sh-ctest.log"
mkdir -p "${log%/*}"
zorv_ctest_until "$deadline" "$log" env GTEST_OUTPUT="xml:$results/" \
  ctest --test-dir "$ZORV_ROOT/build" --output-on-failure -j"${ZORV_JOBS:-$(nproc)}" || status=$?
if [ -n "$deadline" ] && { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; }; then
  tenths=$(( (deadline - started) / 6 ))
  cut=$(zorv_ctest_cut "$log" | paste -sd, - | sed 's/,/, /g')
  echo "test.sh: the tests were stopped at $(date -d "@$deadline" +%H:%M:%S)," \
    "$((tenths / 10)).$((tenths % 10)) minutes after the start; cut: ${cut:-none}; those not started did not run." >&2
fi
skipped=$(cat "$results"/*.xml 2>/dev/null | grep -c '<skipped' || true)
echo "Test cases skipped: ${skipped:-0}"
exit "$status"
