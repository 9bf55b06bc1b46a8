#!/usr/bin/env bash
# The overall stop test.sh gives ctest falls when it was meant to, in zones
# whose offset has minutes, before and after midnight: ctest's own reading of
# the stop (the time-out it computes for a test) is compared with the
# seconds left until it.
# Arguments: the checkout, cmake, ctest.
set -u
root=$1 cmake=$2 ctest=$3
source "$root/scripts_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(stop NONE)
enable_testing()
add_test(NAME t COMMAND true)
CM
"$cmake" -S "$work" -B "$work/b" >/dev/null || { echo "the small project does not configure"; exit 1; }

failed=0
# check ZONE SECONDS_AHEAD [LATE]: the stop SECONDS_AHEAD from now, under
# ZONE, with ctest started LATE seconds after the stop's reckoning (a loaded
# machine's slow start).
check() {
  local zone=$1 ahead=$2 late=${3:-0} now deadline stop got
  now=$(date +%s)
  deadline=$((now + ahead))
  stop=$(TZ=$zone zorv_ctest_stop_time "$deadline")
  [ "$late" -gt 0 ] && sleep "$late"
  got=$(TZ=$zone "$ctest" --test-dir "$work/b" -VV --stop-time "$stop" 2>&1 |
        sed -n 's/.*Test timeout computed to be: \([0-9]*\).*/\1/p' | head -n 1)
  # The reckoning waits a minute at most, ctest starts within seconds of it
  # or LATE; an hour's reading of the zone is off by 30 minutes at least.
  if [ -z "$got" ] || [ "$got" -gt "$ahead" ] || [ "$got" -lt $((ahead - 120)) ]; then
    echo "TZ=$zone, stop $ahead s ahead given as $stop: ctest reads ${got:-nothing} s"
    failed=1
  fi
}

# Seconds from now to the next midnight in ZONE.
to_midnight() {
  local s
  s=$(TZ=$1 date +%s -d 'tomorrow 00:00')
  echo $((s - $(date +%s)))
}

# A zone (POSIX form) whose local time is now about the given second of the day.
zone_at() {
  local want=$1 utc offset sign
  utc=$(( $(date +%s) % 86400 ))
  offset=$(( ((want - utc) % 86400 + 86400) % 86400 ))
  # East of UTC up to 14 hours, else west: the form writes west as positive.
  if [ "$offset" -le $((14 * 3600)) ]; then sign=-; else sign=+; offset=$((86400 - offset)); fi
  printf '<ZZZ>%s%02d:%02d:%02d\n' "$sign" $((offset / 3600)) $((offset % 3600 / 60)) $((offset % 60))
}

zones=(UTC Asia/Kolkata Asia/Kathmandu America/St_Johns Pacific/Chatham Australia/Lord_Howe
       Pacific/Kiritimati Pacific/Pago_Pago America/Sao_Paulo Europe/Berlin)
for zone in "${zones[@]}"; do
  check "$zone" 1000
  m=$(to_midnight "$zone")
  # Past the zone's next midnight, and just before it.
  [ $((m + 600)) -lt 86000 ] && check "$zone" $((m + 600))
  [ "$m" -gt 700 ] && check "$zone" $((m - 300))
done
# Now just before and just after midnight, at offsets with minutes.
for want in $((86400 - 200)) 100 $((30 * 60 + 100)) $((86400 - 31 * 60)); do
  zone=$(zone_at "$want")
  check "$zone" 600
  check "$zone" 4800
done
# ctest started 12 s late, the local hour turning 10 s after the stop's
# reckoning began, in a zone of minutes and seconds; the UTC hour not turning
# meanwhile.
while [ $(( $(date -u +%s) % 3600 )) -ge $((3600 - 40)) ]; do sleep 1; done
check "$(zone_at $((12 * 3600 - 10)))" 4800 12
exit "$failed"
