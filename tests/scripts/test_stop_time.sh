#!/usr/bin/env bash
# The overall stop test.sh gives the tests falls when it was meant to,
# however late ctest starts and whatever the zone's clock does meanwhile:
# a small project's ctest, started 63 to 112 s after the stop was reckoned
# (a loaded machine's slow start), in zones of half- and three-quarter-hour
# offsets whose local hour turns while it is late, ends at the stop with the
# test it was running, starts no other, and leaves nothing running. The
# checks run side by side.
# Arguments: the checkout, cmake, ctest.
set -u
root=$1 cmake=$2 ctest=$3
source "$root/scripts_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# "hang" never ends; "after" waits for it, so it must never start.
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(stop NONE)
enable_testing()
add_test(NAME quick COMMAND true)
add_test(NAME hang COMMAND sh -c "echo $$ > hang.pid; exec sleep 600")
add_test(NAME after COMMAND true)
set_tests_properties(hang PROPERTIES DEPENDS quick)
set_tests_properties(after PROPERTIES DEPENDS hang)
CM

# check NAME ZONE AHEAD LATE: the stop AHEAD seconds from now, under ZONE,
# with ctest started LATE seconds after the stop's reckoning. Writes what
# went wrong to NAME.failed.
check() {
  local name=$1 zone=$2 ahead=$3 late=$4
  local dir="$work/$name" deadline status=0 ended cut
  export TZ=$zone
  "$cmake" -S "$work" -B "$dir" >/dev/null || { echo "$name: the small project does not configure"; return; }
  deadline=$(($(date +%s) + ahead))
  zorv_ctest_until "$deadline" "$dir/log" \
    bash -c 'sleep "$1"; shift; exec "$@"' late "$late" "$ctest" --test-dir "$dir" -j1 >/dev/null 2>&1 || status=$?
  ended=$(date +%s)
  cut=$(zorv_ctest_cut "$dir/log" | paste -sd, -)
  local says="TZ=$zone ($(date +%H:%M:%S)), stop $ahead s ahead, ctest $late s late:"
  # A stop an hour off would come 1,800 s early or late at least.
  if [ "$status" -ne 124 ] || [ "$ended" -lt "$deadline" ] || [ "$ended" -gt $((deadline + 60)) ]; then
    echo "$says ended $((ended - deadline)) s after the stop, status $status"
  fi
  if grep -q 'Start.*: after$' "$dir/log"; then
    echo "$says a test started after the stop"
  fi
  if grep -q 'Start.*: hang$' "$dir/log" && [ "$cut" != hang ]; then
    echo "$says the hanging test is not named as cut (\"$cut\")"
  fi
  if [ "$late" -lt "$ahead" ] && [ "$cut" != hang ]; then
    echo "$says the test running at the stop is not named as cut (\"$cut\")"
  fi
  if [ "$late" -ge "$ahead" ] && grep -q 'Start' "$dir/log"; then
    echo "$says a test started though ctest came after the stop"
  fi
  # Ended, or a zombie no one has reaped yet.
  local state=
  [ -s "$dir/hang.pid" ] && state=$(ps -o stat= -p "$(cat "$dir/hang.pid")")
  if [ -n "$state" ] && [ "${state#Z}" = "$state" ]; then
    kill "$(cat "$dir/hang.pid")"
    echo "$says the hanging test still runs"
  fi
}

# A zone (POSIX form) whose local time is now about the given second of the day.
zone_at() {
  local want=$1 utc offset sign
  utc=$(($(date +%s) % 86400))
  offset=$((((want - utc) % 86400 + 86400) % 86400))
  # East of UTC up to 14 hours, else west: the form writes west as positive.
  if [ "$offset" -le $((14 * 3600)) ]; then sign=-; else sign=+; offset=$((86400 - offset)); fi
  printf '<ZZZ>%s%02d:%02d:%02d\n' "$sign" $((offset / 3600)) $((offset % 3600 / 60)) $((offset % 60))
}

# A zone OFFSET (H:MM) east of UTC whose clocks go an hour forward SECONDS
# from now, to OFFSET and an hour: its local hour turns then.
zone_turning() {
  local offset=$1 in=$2 at t day
  at=$(($(date +%s) + in))
  t=$(TZ="<AAA>-$offset" date -d "@$at" '+%j %H:%M:%S')
  day=$((10#${t%% *} - 1))
  printf '<AAA>-%s<BBB>-%d:%s,%d/%s,%d/0\n' "$offset" $((${offset%%:*} + 1)) "${offset#*:}" \
    "$day" "${t#* }" $(((day + 180) % 365))
}

names=()
for late in 63 87 112; do
  ahead=$((late + 20))
  # The local hour turns halfway through the late start.
  for zone in Asia/Kolkata Asia/Kathmandu Pacific/Chatham \
              "$(zone_turning 5:30 $((late / 2)))" "$(zone_turning 5:45 $((late / 2)))" \
              "$(zone_at $((12 * 3600 - late / 2)))"; do
    name="check${#names[@]}"
    names+=("$name")
    check "$name" "$zone" "$ahead" "$late" >"$work/$name.failed" 2>&1 &
  done
done
# ctest starting after the stop runs nothing.
check late "$(zone_turning 5:45 50)" 90 112 >"$work/late.failed" 2>&1 &
names+=(late)
wait
failed=0
for name in "${names[@]}"; do
  if [ -s "$work/$name.failed" ]; then
    cat "$work/$name.failed"
    failed=1
  fi
done
exit "$failed"
