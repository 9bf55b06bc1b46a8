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
# script began, however many hang: ctest times out the executables still
# running then and starts no other. It takes a time of day, and one already
# past as tomorrow's, so it gets one at least three minutes ahead (the
# reckoning may wait out a minute, and ctest may start a minute late); a
# stop a day or more away is none.
stop_args=()
deadline=
if [ -n "${ZORV_TEST_STOP_MINUTES:-}" ]; then
  deadline=$((started + ZORV_TEST_STOP_MINUTES * 60))
  now=$(date +%s)
  [ "$deadline" -ge $((now + 180)) ] || deadline=$((now + 180))
  if [ "$deadline" -lt $((now + 86400 - 60)) ]; then
    stop_args=(--stop-time "$(zorv_ctest_stop_time "$deadline")")
  else
    deadline=
  fi
fi
status=0
GTEST_OUTPUT="xml:$results/" ctest --test-dir "$ZORV_ROOT/build" --output-on-failure \
  -j"${ZORV_JOBS:-$(nproc)}" "${stop_args[@]}" || status=$?
if [ -n "$deadline" ] && [ "$(date +%s)" -ge "$deadline" ]; then
  echo "test.sh: the tests were stopped at $(date -d "@$deadline" +%H:%M:%S), $ZORV_TEST_STOP_MINUTES minutes after the start; those not started did not run." >&2
  [ "$status" -ne 0 ] || status=1
fi
skipped=$(cat "$results"/*.xml 2>/dev/null | grep -c '<skipped' || true)
echo "Test cases skipped: ${skipped:-0}"
exit "$status"
