#!/usr/bin/env bash
# An interrupt test.sh or bench/run.sh honours ends what they run in the
# foreground too; one they started ignoring (INT, as a background command
# of a script starts; HUP, under nohup) leaves them running whole. Each
# case starts a stand-in of a script with the signal at its default or
# ignored and sends it that signal once its steps run. The stand-ins:
# "build" runs zorv_build, as test.sh does, on a small project whose two
# build steps start a child and wait; "bench" runs a quick command through
# zorv_run_ended, as bench/run.sh its build, then a step as the benchmark
# program; "tests" configures a small project through zorv_run_ended, as
# test.sh its build, then runs its ctest, whose test is a step, through
# zorv_ctest_until. Each has an exit trap, as the server's stop.
# Honoured: the steps ignore TERM and never end of themselves; the script
# ends with status 130, and none of its processes runs when its exit trap
# runs nor after it. Ignored: the steps are then let end; the script runs
# to its end with status 0, each step having ended of itself, and nothing
# runs after it. The cases run side by side.
# Arguments: the checkout, cmake, ctest.
set -u
root=$1 cmake=${2:-cmake} ctest=${3:-ctest}
# zorv_build runs the cmake found first.
[ "${cmake%/*}" = "$cmake" ] || PATH=${cmake%/*}:$PATH
source "$root/tests/scripts/running.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A step: writes its id, its child's and ninja's, then waits, ignoring TERM,
# until the test has it end (the FIFO OUT.go gets a line): only the kill
# 5 s after an interrupt ends it otherwise. Its child runs under a name of
# this test's own.
cat >"$work/step.sh" <<'SH'
out=$1
trap '' TERM
(exec -a zorv-term-child sleep 600) &
child=$!
echo "$child" >"$out.child"
p=$$
while [ "$p" -gt 1 ]; do
  if [ "$(cat /proc/$p/comm)" = ninja ]; then
    echo "$p" >"$out.ninja"
    break
  fi
  p=$(awk '{print $4}' /proc/$p/stat)
done
# Held open from now, so that a line the test writes is not lost.
exec 3<>"$out.go"
echo $$ >"$out.pid"
read -r _ <&3
kill -KILL "$child"
echo ended >"$out.done"
SH

# A case's small project (cmake -DSTEPS=...): the build's two steps, or a
# test that is a step. Each step's files are named after its output.
cat >"$work/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.25)
project(interrupted NONE)
enable_testing()
foreach(n 1 2)
  add_custom_command(OUTPUT \${CMAKE_BINARY_DIR}/step\${n}
    COMMAND bash $work/step.sh \${CMAKE_BINARY_DIR}/step\${n}
    COMMAND \${CMAKE_COMMAND} -E touch \${CMAKE_BINARY_DIR}/step\${n})
endforeach()
if(STEPS)
  add_custom_target(slow ALL DEPENDS \${CMAKE_BINARY_DIR}/step1 \${CMAKE_BINARY_DIR}/step2)
endif()
add_test(NAME step COMMAND bash $work/step.sh \${CMAKE_BINARY_DIR}/test)
CM

# The stand-ins: "$dir" is the case's folder. The exit trap writes which of
# the case's processes run as it runs.
exit_trap="trap 'source \"$root/scripts_common.sh\"
  for f in \"\$dir\"/*/*.pid \"\$dir\"/*/*.child; do
    [ -s \"\$f\" ] && zorv_running \"\$(cat \"\$f\")\" && echo \"\${f##*/}\"
  done >\"\$dir/atexit\"' EXIT"
cat >"$work/build.sh" <<SH
set -euo pipefail
dir=\$1
$exit_trap
ZORV_ROOT=$work
source "$root/scripts_common.sh"
ZORV_JOBS=2 zorv_build "\$dir/build" -DSTEPS=ON >"\$dir/build-output.log"
echo "the build ended" >&2
SH
cat >"$work/bench.sh" <<SH
set -euo pipefail
dir=\$1
$exit_trap
ZORV_ROOT=$root
source "$root/scripts_common.sh"
zorv_run_ended build true
zorv_run_ended bench bash "$work/step.sh" "\$dir/bench/bench"
echo "the benchmarks ended" >&2
SH
cat >"$work/tests.sh" <<SH
set -euo pipefail
dir=\$1
$exit_trap
ZORV_ROOT=$root
source "$root/scripts_common.sh"
zorv_run_ended build "$cmake" -S "$work" -B "\$dir/tests" >"\$dir/build-output.log"
zorv_ctest_until "" "\$dir/ctest.log" "$ctest" --test-dir "\$dir/tests" >/dev/null
echo "the tests ended" >&2
SH

# until_there FILE...: waits for the files, up to 30 s by the clock (a
# count of sleeps takes longer on a loaded machine).
until_there() {
  local f end=$((SECONDS + 30)) missing
  while :; do
    missing=0
    for f; do
      [ -s "$f" ] || { missing=1; break; }
    done
    [ "$missing" = 1 ] || return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# check NAME SIGNAL AT_START STEP...: starts the stand-in NAME with SIGNAL
# at AT_START (DEFAULT or IGNORE), sends it SIGNAL once its STEPs (names
# of their files, in the case's folder) run; prints what failed.
check() {
  local name=$1 sig=$2 how=$3 dir="$work/$1-$2-$3" files=() step waiter status=0 end left says
  shift 3
  says="$name, $sig $([ "$how" = IGNORE ] && echo ignored || echo "at its default") at the start:"
  for step; do
    files+=("$dir/$step.pid" "$dir/$step.child")
    mkdir -p "$dir/${step%/*}"
    mkfifo "$dir/$step.go"
  done
  [ "$name" != build ] || files+=("$dir/build/step1.ninja")
  perl -e '$SIG{$ARGV[0]} = $ARGV[1]; exec @ARGV[2 .. $#ARGV] or die "$!\n"' \
    "$sig" "$how" bash "$work/$name.sh" "$dir" >"$dir/log" 2>&1 &
  waiter=$!
  if ! until_there "${files[@]}"; then
    echo "$says its steps did not all start:"
    cat "$dir/log"
    kill -KILL "$waiter" 2>/dev/null
  fi
  kill -"$sig" "$waiter"
  if [ "$how" = IGNORE ]; then
    # The signal is taken before the script runs on: the steps may end now.
    for step; do
      echo go 1<>"$dir/$step.go"
    done
  fi
  # It ends within 30 s (a loaded machine: 5 s for the TERM, then the kill).
  end=$((SECONDS + 30))
  while kill -0 "$waiter" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
  if kill -0 "$waiter" 2>/dev/null; then
    echo "$says the script still runs 30 s after the $sig"
    kill -KILL "$waiter" 2>/dev/null
  fi
  wait "$waiter" || status=$?
  {
  if [ ! -e "$dir/atexit" ]; then
    echo "$says its exit trap did not run"
  elif [ -s "$dir/atexit" ]; then
    echo "$says running when its exit trap ran: $(paste -sd' ' "$dir/atexit")"
  fi
  if [ "$how" = DEFAULT ]; then
    [ "$status" -eq 130 ] || echo "$says the script ended with status $status after the $sig, not 130"
  else
    [ "$status" -eq 0 ] || echo "$says the script ended with status $status after the $sig, not 0"
    grep -q "^the .* ended$" "$dir/log" || echo "$says the script did not run to its end"
    for step; do
      [ -s "$dir/$step.done" ] || echo "$says the step ${step#*/} did not end of itself"
    done
  fi
  left=$(running "${files[@]}")
  [ -z "$left" ] || echo "$says still running after the script ended:$left"
  } >"$dir/failed"
  if [ -s "$dir/failed" ]; then
    cat "$dir/failed"
    echo "$says its output:"
    cat "$dir/log"
  fi
}

cases=(
  "build TERM DEFAULT build/step1 build/step2"
  "build INT DEFAULT build/step1 build/step2"
  "build INT IGNORE build/step1 build/step2"
  "bench TERM DEFAULT bench/bench"
  "bench INT IGNORE bench/bench"
  "bench HUP IGNORE bench/bench"
  "tests TERM DEFAULT tests/test"
  "tests INT IGNORE tests/test"
)
n=0
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086
  check $c >"$work/case$n.failed" 2>&1 &
  n=$((n + 1))
done
wait
failed=0
for ((i = 0; i < n; i++)); do
  if [ -s "$work/case$i.failed" ]; then
    cat "$work/case$i.failed"
    failed=1
  fi
done
exit "$failed"
