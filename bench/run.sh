#!/usr/bin/env bash
# Builds the benchmarks and runs them in one process; those on MariaDB run on
# a private server started here for the run, as test.sh starts one for the
# tests. Arguments go to the benchmark program (--benchmark_filter=...).
set -euo pipefail
ZORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORV_ROOT/scripts_common.sh"

zorv_install_packages
ZORV_BUILD_TARGET=zorv_bench zorv_build "$ZORV_ROOT/build" -DZORV_BUILD_BENCH=ON

source "$ZORV_ROOT/tests/mariadb_server.sh"
trap zorv_mariadb_stop EXIT
if ! zorv_mariadb_start; then
  echo "bench/run.sh: the MariaDB server is not available; the MariaDB benchmarks cannot run." >&2
  exit 1
fi
# The benchmarks show windows; without a display they draw offscreen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
# A TERM ends the benchmark process as a Ctrl-C does (zorv_run_ended).
zorv_run_ended "bench/run.sh" "$ZORV_ROOT/build/bench/zorv_bench" "$@"
