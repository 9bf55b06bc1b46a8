#!/usr/bin/env bash
# Whatever the tests started is ended with the run: when the overall stop
# falls, when the run is interrupted, and when ctest ends with a test's
# helpers still running. A small project's test starts what the LibreOffice
# read-back and the browser start: a launcher in a process group of its own
# whose child outlives it, and a program in a session of its own; then it
# hangs. Each case checks that none of them runs a moment after
# zorv_ctest_until returns.
# Arguments: the checkout, cmake, ctest.
set -u
root=$1 cmake=$2 ctest=$3
source "$root/scripts_common.sh"
source "$root/tests/scripts/running.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each helper writes its id into the project's folder; "sleep" under a name
# of this test's own, so that what is left is found and ended here.
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(leftovers NONE)
enable_testing()
add_test(NAME helpers COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/helpers.sh ${CMAKE_CURRENT_BINARY_DIR})
CM
cat >"$work/helpers.sh" <<'SH'
out=$1
# Neither holds the test's output, which ctest would wait for.
# A launcher in a group of its own (as soffice, set apart by the tests'
# support), whose child it leaves running when it ends.
perl -e 'setpgrp(0, 0); exec @ARGV' bash -c \
  '(exec -a zorv-leftover-group sleep 600) & echo $! > "$1/group.pid"' launcher "$out" >/dev/null 2>&1 &
# A program in a session of its own (as a daemon, or a browser's helpers).
setsid bash -c 'echo $$ > "$1/session.pid"; exec -a zorv-leftover-session sleep 600' session "$out" >/dev/null 2>&1 &
i=0
while { [ ! -s "$out/group.pid" ] || [ ! -s "$out/session.pid" ]; } && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
echo started > "$out/started"
[ "${HELPERS_HANG:-1}" = 1 ] && exec sleep 600
exit 0
SH

# check NAME HOW: HOW is "stop" (the overall stop 8 s ahead), "interrupt"
# (no stop; once the helpers run, the run is sent TERM, as a cancelled CI
# job is: a background job ignores INT) or "end" (the test ends, its
# helpers running).
check() {
  local name=$1 how=$2 dir="$work/$1" status=0 deadline= hang=1 waiter left
  "$cmake" -S "$work" -B "$dir" >/dev/null || { echo "$name: the small project does not configure"; return; }
  case $how in
    stop) deadline=$(($(date +%s) + 8)) ;;
    end) hang=0 ;;
  esac
  HELPERS_HANG=$hang zorv_ctest_until "$deadline" "$dir/log" "$ctest" --test-dir "$dir" >/dev/null 2>&1 &
  waiter=$!
  if [ "$how" = interrupt ]; then
    local i=0
    while [ ! -e "$dir/started" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
    sleep 1
    kill -TERM "$waiter"
  fi
  wait "$waiter" || status=$?
  [ -e "$dir/started" ] || echo "$name: the helpers did not start"
  case $how in
    stop) [ "$status" -eq 124 ] || echo "$name: status $status, not that of a stop" ;;
    interrupt) [ "$status" -eq 130 ] || echo "$name: status $status, not that of an interrupt" ;;
    end) [ "$status" -eq 0 ] || echo "$name: status $status, not the test's" ;;
  esac
  left=$(running "$dir/group.pid" "$dir/session.pid")
  [ -z "$left" ] || echo "$name: still running after the run:$left"
}

check stop stop >"$work/stop.failed" 2>&1 &
check interrupt interrupt >"$work/interrupt.failed" 2>&1 &
check end end >"$work/end.failed" 2>&1 &
wait
failed=0
for name in stop interrupt end; do
  if [ -s "$work/$name.failed" ]; then
    cat "$work/$name.failed"
    failed=1
  fi
done
exit "$failed"
