# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

ZORV_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  libgtest-dev libbenchmark-dev
  libsodium-dev libzip-dev zlib1g-dev libxlsxwriter-dev libsqlite3-dev libjpeg62-turbo-dev
  mariadb-server poppler-utils
  fonts-liberation fonts-dejavu-core fonts-noto-color-emoji
  qt6-translations-l10n
)

# Only the tests need these (LibreOffice reads back the Office files the
# program writes; libvisio-tools reads the drawings; locales lets a test
# make a locale that writes a decimal comma; tzdata gives the zones the
# overall stop's test runs ctest in; node checks the site's scripts;
# chromium reads the published site; git makes the small checkouts the
# own-file check's test reads); test.sh installs them, run.sh does not.
ZORV_TEST_PACKAGES=(
  git
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui libreoffice-draw-nogui
  libvisio-tools
  locales
  tzdata
  nodejs
  chromium
)

# zorv_install_packages [extra packages...]
zorv_install_packages() {
  local missing=()
  local p
  for p in "${ZORV_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

zorv_build() {
  local builddir="$1"; shift
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # Each compile hashes the precompiled header it reads (150 MB): known by
  # its inode, a hit then costs 0.06 s instead of over a second.
  export CCACHE_INODECACHE=${CCACHE_INODECACHE:-true}
  # Paths relative to the checkout, so that other checkouts share the cache.
  export CCACHE_BASEDIR="$ZORV_ROOT"
  # A TERM to the script ends the build too (zorv_run_ended).
  zorv_run_ended build cmake -S "$ZORV_ROOT" -B "$builddir" -G Ninja "$@"
  # ZORV_BUILD_TARGET limits the build to one target (run.sh: the program).
  zorv_run_ended build cmake --build "$builddir" -j"${ZORV_JOBS:-$(nproc)}" \
    ${ZORV_BUILD_TARGET:+--target "$ZORV_BUILD_TARGET"}
}

# zorv_run_ended NAME COMMAND...: runs COMMAND and waits for it as the
# shell waits for a command in the foreground, and returns its status; an
# INT, TERM or HUP to this shell ends COMMAND too, with every process it
# started, and then returns 130. A Ctrl-C reaches the terminal's whole
# group, but a TERM only the shell it is sent to, which dies of it and
# leaves its foreground command running (a build went on after test.sh
# ended; a benchmark ran on against the server bench/run.sh's exit had
# stopped). So COMMAND runs in a session of its own, with a mark in its
# environment: on the signal its group is sent TERM (ninja then ends the
# compiles it started), and what is left of the session or carries the
# mark 5 s later by the clock is killed (zorv_end_run, which names it as
# NAME's). A signal the shell ignores (zorv_honoured) is left ignored, and
# COMMAND runs on: the shell's traps are as they were when it returns.
zorv_run_ended() {
  local name=$1
  shift
  local run_pid= s=0 status=0 termed= now left signals saved
  local mark="run-$$-$(date +%s%N)"
  zorv_honoured signals
  saved=
  [ -z "$signals" ] || saved=$(trap -p $signals)
  # The kill is reckoned from the first signal. The trap may run inside a
  # function called here, and reads its names there: none of them is one of
  # theirs (a second TERM in zorv_end_run sent TERM to its "pid", any
  # process).
  [ -z "$signals" ] || trap 'status=130; [ -n "$termed" ] || zorv_clock termed
    [ -z "$run_pid" ] || kill -TERM -- "-$run_pid" "$run_pid" 2>/dev/null || true' $signals
  # (Its standard input is /dev/null, as a job's: neither reads it.)
  ZORV_RUN_MARK=$mark setsid -w "$@" &
  run_pid=$!
  # A signal before its id was known.
  [ "$status" -eq 0 ] || kill -TERM -- "-$run_pid" "$run_pid" 2>/dev/null || true
  while :; do
    wait "$run_pid" && s=0 || s=$?
    # A trapped signal ends the wait early; the command may still run.
    [ "$status" -eq 0 ] && zorv_running "$run_pid" || break
  done
  if [ "$status" -ne 0 ]; then
    # Five seconds by the clock: on a loaded machine fifty "sleep 0.1" took
    # twice as long.
    while zorv_running "$run_pid"; do
      zorv_clock now
      left=$((termed + 5000000 - now))
      [ "$left" -gt 0 ] || break
      [ "$left" -lt 100000 ] || left=100000
      printf -v left '0.%06d' "$left"
      sleep "$left"
    done
    zorv_end_run "$mark" "$run_pid" "$name"
    wait "$run_pid" 2>/dev/null || true
  fi
  zorv_traps_back "$signals" "$saved"
  [ "$status" -eq 0 ] || return "$status"
  return "$s"
}

# zorv_honoured VAR sets VAR to those of INT, TERM and HUP this shell does
# not ignore, blank-separated. A script started with INT ignored (a
# background command of another script, as POSIX starts it) or HUP (nohup)
# goes on through it: bash refuses to trap such a signal, and "trap -"
# would make it fatal (the script then died of the INT at once, its build or
# tests running on without it).
zorv_honoured() {
  local sig list=
  for sig in INT TERM HUP; do
    [ "$(trap -p "$sig")" = "trap -- '' SIG$sig" ] || list+=" $sig"
  done
  printf -v "$1" '%s' "${list# }"
}

# zorv_traps_back SIGNALS SAVED: the traps of SIGNALS as "trap -p" printed
# them (SAVED) before they were set; those it did not print had none.
zorv_traps_back() {
  [ -z "$1" ] || trap - $1
  eval "$2"
}

# zorv_clock VAR sets VAR to the time in microseconds.
zorv_clock() {
  local t=${EPOCHREALTIME:-}
  # (Its decimal point is the locale's.)
  if [ -n "$t" ]; then t=${t//[!0-9]/}; else t=$(date +%s%6N); fi
  printf -v "$1" '%s' "$t"
}

# zorv_running PID: whether PID runs (a zombie has ended).
zorv_running() {
  local rest
  read -r rest 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${rest##*) }
  [ "${rest%% *}" != Z ]
}

# zorv_ctest_until EPOCH LOG COMMAND...: runs COMMAND (ctest) and ends it,
# with every test it started, at EPOCH, however late it starts: the time left
# is reckoned here, in seconds of no zone, and timeout's clock runs before
# COMMAND starts. ctest's own --stop-time reads the zone's offset as it
# starts, in whole hours, which a loaded machine's late start can put an
# hour off. An empty EPOCH sets no stop. COMMAND's output is also kept in
# LOG. Returns COMMAND's status; 124 or 137 when it was stopped, 130 when
# this shell was interrupted (INT, TERM or HUP, unless it ignores it:
# zorv_honoured), which ends it too.
# Whatever the run started is ended when it returns, stopped or not: timeout
# ends its own process group, but the tests start LibreOffice and Chromium
# in groups of their own, and some of what those start leave the group or
# the session. So COMMAND runs in a session of its own, with a mark in its
# environment that every process it starts inherits; what is left of that
# session, or carries the mark, is then killed (zorv_end_run).
zorv_ctest_until() {
  local deadline=$1 log=$2
  shift 2
  local pipe="$log.pipe" left=0 run_pid reader s status=0
  local mark="run-$$-$(date +%s%N)"
  rm -f "$pipe"
  mkfifo "$pipe"
  tee "$log" <"$pipe" &
  reader=$!
  if [ -n "$deadline" ]; then
    left=$((deadline - $(date +%s)))
    [ "$left" -gt 0 ] || left=0.1
  fi
  # In a shell without job control (scripts) the job is no group leader, so
  # setsid makes it the leader of a new session without a fork: its id is
  # the session's. Under job control setsid forks and waits (-w); the mark
  # still finds the run. timeout 0 sets no time-out.
  ZORV_RUN_MARK=$mark setsid -w timeout --kill-after=30 "$left" "$@" >"$pipe" &
  run_pid=$!
  # An interrupt reaches this shell, not timeout's group: pass it on.
  # A signal the shell ignores is left so (zorv_honoured). The trap's names
  # are none of zorv_end_run's (zorv_run_ended).
  local signals saved
  zorv_honoured signals
  saved=
  [ -z "$signals" ] || saved=$(trap -p $signals)
  [ -z "$signals" ] || trap 'kill -TERM "$run_pid" 2>/dev/null; status=130' $signals
  while :; do
    wait "$run_pid" && s=0 || s=$?
    # A trapped signal ends the wait early; the command still runs.
    kill -0 "$run_pid" 2>/dev/null || break
  done
  zorv_end_run "$mark" "$run_pid"
  zorv_traps_back "$signals" "$saved"
  wait "$reader" || true
  rm -f "$pipe"
  [ "$status" -eq 0 ] && status=$s
  return "$status"
}

# zorv_end_run MARK SESSION [NAME] kills every process of the session
# SESSION and every one whose environment holds ZORV_RUN_MARK=MARK (one that
# left the session keeps it), until none is left; prints how many it ended
# and their names when there were any, as left by NAME (the tests).
zorv_end_run() {
  local mark="ZORV_RUN_MARK=$1" session=$2 who=${3:-} round stat rest pid name found names=() ended=0 marked
  for round in $(seq 1 50); do
    found=0
    # The marked ones in one read: a grep for each process took seconds on
    # a loaded machine.
    # None found, or one gone while it was read, is no failure: under
    # "set -e" the script would end here, before the kill.
    marked=" $({ grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null || true; } | sed 's|^/proc/\([0-9]*\)/environ$|\1|' |
      tr '\n' ' ')"
    for stat in /proc/[0-9]*/stat; do
      pid=${stat#/proc/}
      pid=${pid%/stat}
      [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
      read -r rest 2>/dev/null <"$stat" || continue
      # After the name: state ppid pgrp session ...; a zombie has ended.
      read -r -a rest <<<"${rest##*) }"
      [ "${rest[0]}" != Z ] || continue
      if [ "${rest[3]}" = "$session" ] || [[ "$marked" == *" $pid "* ]]; then
        read -r name 2>/dev/null <"/proc/$pid/comm" || name=$pid
        if kill -KILL "$pid" 2>/dev/null; then
          found=1
          ended=$((ended + 1))
          names+=("$name")
        fi
      fi
    done
    [ "$found" -eq 1 ] || break
    sleep 0.1
  done
  if [ "$ended" -gt 0 ]; then
    if [ -n "$who" ]; then
      printf '%s: ended %s processes it left running: ' "$who" "$ended" >&2
    else
      printf 'test run: ended %s processes the tests left running: ' "$ended" >&2
    fi
    echo \
      "$(printf '%s\n' "${names[@]}" | sort | uniq -c | awk '{printf "%s%s x%s", (NR > 1 ? ", " : ""), $2, $1}')" >&2
  fi
}

# zorv_ctest_cut LOG prints the tests ctest's output in LOG started and did
# not finish, one a line.
zorv_ctest_cut() {
  local started finished
  started=$(sed -n 's/^ *Start *[0-9]*: \(.*\)$/\1/p' "$1")
  finished=$(sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: \([^ ]*\) .*$/\1/p' "$1")
  grep -vxF -f <(printf '%s\n' "$finished") <<<"$started" | grep -v '^$' || true
}
