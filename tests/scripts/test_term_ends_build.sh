#!/usr/bin/env bash
# A TERM to test.sh or bench/run.sh ends what they run in the foreground
# too. "build": a script as test.sh runs zorv_build on a small project
# whose two build steps start a child and sleep; once both run, the script
# is sent TERM. "bench": a script as bench/run.sh runs a stand-in for the
# benchmark program (it starts a child and sleeps) through the same
# function, with an exit trap as the server's stop; once it runs, TERM.
# The steps and the stand-in ignore TERM. Each checks that the script ends
# with status 130, that nothing it started runs after it, and ("bench")
# that the stand-in had ended when the exit trap ran.
# Arguments: the checkout.
set -u
root=$1
source "$root/tests/scripts/running.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A step: writes its id, its child's and ninja's, then sleeps; every
# process under a name of this test's own.
cat >"$work/step.sh" <<'SH'
out=$1
# A step that does not end on TERM: only the kill 5 s later ends it.
trap '' TERM
(exec -a zorv-term-child sleep 600) &
echo $! >"$out.child"
p=$$
while [ "$p" -gt 1 ]; do
  if [ "$(cat /proc/$p/comm)" = ninja ]; then
    echo "$p" >"$out.ninja"
    break
  fi
  p=$(awk '{print $4}' /proc/$p/stat)
done
echo $$ >"$out.pid"
exec -a zorv-term-step sleep 600
SH
mkdir -p "$work/project"
cat >"$work/project/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.25)
project(termbuild NONE)
foreach(n 1 2)
  add_custom_command(OUTPUT \${CMAKE_BINARY_DIR}/out\${n}
    COMMAND bash $work/step.sh $work/step\${n})
endforeach()
add_custom_target(slow ALL DEPENDS \${CMAKE_BINARY_DIR}/out1 \${CMAKE_BINARY_DIR}/out2)
CM

# until_there FILE...: waits up to 30 s in all for the files.
until_there() {
  local f i=0 missing=1
  while [ "$missing" = 1 ] && [ $i -lt 300 ]; do
    missing=0
    for f; do
      [ -s "$f" ] || missing=1
    done
    [ "$missing" = 0 ] || sleep 0.1
    i=$((i + 1))
  done
  [ "$missing" = 0 ]
}

# ends NAME SCRIPT FILE...: runs the script, sends it TERM once the files
# hold the ids of its processes; prints what failed.
ends() {
  local name=$1 script=$2 pids=() waiter status=0 i left
  shift 2
  pids=("$@")
  bash "$script" >"$work/$name.log" 2>&1 &
  waiter=$!
  if ! until_there "${pids[@]}"; then
    echo "$name: did not start all its processes:"
    cat "$work/$name.log"
    kill -KILL "$waiter" 2>/dev/null
  fi
  kill -TERM "$waiter"
  # It ends within 30 s (5 s for the TERM, then the kill; a loaded machine).
  i=0
  while kill -0 "$waiter" 2>/dev/null && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 "$waiter" 2>/dev/null; then
    echo "$name: the script still runs 30 s after the TERM"
    kill -KILL "$waiter" 2>/dev/null
  fi
  wait "$waiter" || status=$?
  [ "$status" -eq 130 ] || echo "$name: the script ended with status $status after the TERM, not 130"
  sleep 0.5
  left=$(running "${pids[@]}")
  [ -z "$left" ] || echo "$name: still running after the script ended:$left"
}

cat >"$work/build.sh" <<SH
set -euo pipefail
ZORV_ROOT=$work/project
source "$root/scripts_common.sh"
ZORV_JOBS=2 zorv_build "$work/build" >"$work/build-output.log"
echo "the build ended" >&2
SH
ends build "$work/build.sh" "$work/step1.ninja" "$work/step1.pid" "$work/step1.child" "$work/step2.pid" "$work/step2.child" \
  >"$work/build.failed" 2>&1 &

cat >"$work/bench.sh" <<SH
set -euo pipefail
ZORV_ROOT=$root
source "$root/scripts_common.sh"
trap 'if [ -s "$work/bench.pid" ] && kill -0 "\$(cat "$work/bench.pid")" 2>/dev/null; then
  echo running; else echo ended; fi >"$work/bench.atexit"' EXIT
zorv_run_ended bench bash "$work/step.sh" "$work/bench"
SH
ends bench "$work/bench.sh" "$work/bench.pid" "$work/bench.child" >"$work/bench.failed" 2>&1
[ "$(cat "$work/bench.atexit" 2>/dev/null)" = ended ] ||
  echo "bench: the stand-in was still running when the exit trap ran" >>"$work/bench.failed"
wait
failed=0
for name in build bench; do
  if [ -s "$work/$name.failed" ]; then
    cat "$work/$name.failed"
    failed=1
  fi
done
exit "$failed"
