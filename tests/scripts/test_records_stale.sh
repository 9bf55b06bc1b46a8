#!/usr/bin/env bash
# A record file's section that no case of a run of every case checked fails
# that run, naming the file and the section; a filtered or sharded run
# passes; ZORV_UPDATE_RECORDS=1 drops the section and keeps the others (that
# of a case skipped before its record among them). The cases of the small
# test executable check "Kept", and "Shared" on two parameters; "Skipped"
# skips; "Gone" stands for a renamed case's section.
# Arguments: the small test executable.
set -u
child=$1
# Each run below sets it where it wants it, whatever the caller's shell has.
unset ZORV_UPDATE_RECORDS
# The child's results are this test's own: its deliberate failure and skips
# stay out of the program's results (test.sh counts the skips there).
unset GTEST_OUTPUT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record="$work/records/child.txt"
mkdir -p "${record%/*}"
cat >"$record" <<'TXT'
# Approved records

=== Gone
--- old form
  old line

=== Kept
--- form
  line

=== Shared
--- form
  alike on both

=== Skipped
--- form
  not run here
TXT
export ZORV_RECORDS_CHILD_FILE=$record
failed=0
fail() {
  echo "$*"
  failed=1
}

out=$("$child" 2>&1) && fail "a run of every case passed with the section \"Gone\" no case checked: $out"
grep -qF "$record: section \"Gone\" was checked by no case of this run" <<<"$out" ||
  fail "the run does not name the file and the section \"Gone\": $out"
# Its summary tells the failure as the check at the run's end, not as no
# failed test at all.
last=$(grep -v '^$' <<<"$out" | tail -n 1)
[ "$last" = " 1 FAILED CHECK AT THE END OF THE RUN, NO FAILED TEST" ] ||
  fail "the run's summary does not end with the failed check at its end: $last"
! grep -qF "0 FAILED TESTS" <<<"$out" || fail "the run's summary says 0 FAILED TESTS: $out"
grep -qF "[  SKIPPED ] RecordsChild." <<<"$out" || fail "the summary does not list the skipped case: $out"
for s in Kept Shared Skipped; do
  ! grep -qF "section \"$s\" was" <<<"$out" || fail "the run names the section \"$s\" that it checked or skipped: $out"
done
out=$("$child" --gtest_filter='RecordsChild.*' 2>&1) || fail "a filtered run failed: $out"
for shard in 0 1; do
  out=$(GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard "$child" 2>&1) || fail "shard $shard failed: $out"
done
out=$(ZORV_UPDATE_RECORDS=1 "$child" 2>&1) || fail "the run that updates the records failed: $out"
sections=$(grep '^=== ' "$record" | paste -sd' ' -)
[ "$sections" = "=== Kept === Shared === Skipped" ] ||
  fail "after the update the record holds \"$sections\", not Kept, Shared and Skipped: $(cat "$record")"
grep -qF "not run here" "$record" || fail "the update changed the skipped case's section"
out=$("$child" 2>&1) || fail "a run of every case failed after the update: $out"
exit "$failed"
