# Sourced by the script tests. running PIDFILE...: those of the files'
# processes still running (a zombie no one reaped has ended), each killed,
# as "name(pid)" after a blank; nothing when none runs.
running() {
  local f pid state name left=
  for f in "$@"; do
    [ -s "$f" ] || continue
    pid=$(cat "$f")
    state=$(ps -o stat= -p "$pid" 2>/dev/null)
    if [ -n "$state" ] && [ "${state#Z}" = "$state" ]; then
      name=${f##*/}
      left="$left ${name%.pid}($pid)"
      kill -KILL "$pid" 2>/dev/null
    fi
  done
  echo "$left"
}
