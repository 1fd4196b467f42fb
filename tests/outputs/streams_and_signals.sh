#!/usr/bin/env bash
# What the program writes, under what a shell and a system do to it: standard
# output as a path (appended after >>, into a pipe), the ending signals on a
# headless run and on a table under nohup, the file-size limit, a folder that
# takes no new file, names near the longest a folder holds, iCalendar's years.
# Usage: streams_and_signals.sh PATH/TO/galilean
set -u
bin=$(realpath "${1:?usage: streams_and_signals.sh PATH/TO/galilean}")
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# No hidden temporary file may be left in the folder.
no_temporaries() {  # what
  local left
  left=$(find . -maxdepth 2 -name '.*tmp-*')
  [ -z "$left" ] || fail "$1: temporary files left: $left"
  find . -maxdepth 2 -name '.*tmp-*' -delete  # so that the next case starts clean
}

run_keys='C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r'
# Done: status 0, or 3 for a key script that ran out where the program waits.
done_ok() { [ "$1" -eq 0 ] || [ "$1" -eq 3 ]; }
# A run of many steps: seconds of work, with a step (a poll) every few milliseconds.
long_keys='C\rS\r2000,1,1\r12,0\r1\r3000,0,0\r{9000000}T@\r\r'

# --- Standard output by its names: appended to what the shell redirected, and
# written into a pipe.  Each case: a name, then the command's arguments.
"$bin" --keys "$run_keys" --screen-text screen.txt >/dev/null 2>&1
cases=(
  "events|events --from 2027-01-01 --days 1 --output @"
  "chart|chart --from 2027-01-01 --format svg --output @"
  "view|view --at 2027-01-01T00:00Z --format svg --output @"
  "screen-text|--keys $run_keys --screen-text @"
  "trace|--keys $run_keys --trace @"
)
for case in "${cases[@]}"; do
  name=${case%%|*}
  read -r -a args <<<"${case#*|}"
  for path in /dev/stdout /dev/fd/1 -; do
    printf 'OLD\n' >log.txt
    "$bin" "${args[@]/@/$path}" >>log.txt 2>err.txt
    status=$?
    done_ok $status || fail "$name --output $path >> log.txt: status $status: $(cat err.txt)"
    [ "$(head -1 log.txt)" = OLD ] || fail "$name $path >> log.txt: the old line is gone"
    [ "$(wc -l <log.txt)" -gt 3 ] || fail "$name $path >> log.txt: nothing appended"
    out=$("$bin" "${args[@]/@/$path}" 2>err.txt | cat)
    status=${PIPESTATUS[0]}
    done_ok "$status" || fail "$name $path | cat: status $status: $(cat err.txt)"
    [ ${#out} -gt 40 ] || fail "$name $path | cat: nothing came through the pipe"
  done
done
cmp -s <("$bin" --keys "$run_keys" --screen-text - 2>/dev/null) screen.txt ||
  fail "--screen-text - is not the screen text"
no_temporaries "standard output"

# --- Ending signals on a headless run: status 128+N, the dumps of the screen
# reached, the trace whole up to its last snapshot, no temporary file.
set -m  # a background job of its own, so that SIGINT is not ignored in it
for signal in INT TERM HUP; do
  rm -f trace.txt screen.txt
  "$bin" --keys "$long_keys" --trace trace.txt --screen-text screen.txt 2>err.txt &
  pid=$!
  for _ in $(seq 300); do
    ls .trace.txt.tmp-* >/dev/null 2>&1 && break
    sleep 0.01
  done
  sleep 0.3
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ $status -eq $expected ] || fail "SIG$signal: status $status, not $expected: $(cat err.txt)"
  grep -q 'Step' screen.txt 2>/dev/null || grep -q '[0-9]' screen.txt 2>/dev/null ||
    fail "SIG$signal: no screen text of the run"
  [ "$(grep -c '^=== ' trace.txt 2>/dev/null)" -gt 10 ] || fail "SIG$signal: no trace"
  # The trace ends with a whole snapshot: its header and 25 rows.
  last=$(grep -n '^=== ' trace.txt | tail -1 | cut -d: -f1)
  [ $(($(wc -l <trace.txt) - last)) -eq 25 ] || fail "SIG$signal: the trace ends mid-snapshot"
  no_temporaries "SIG$signal"
done
set +m

# --- A table under nohup: SIGHUP was ignored at the start and stays ignored.
"$bin" events --from 2027-01-01 --days 1500 --output whole.txt
(trap '' HUP; exec "$bin" events --from 2027-01-01 --days 1500 --output hup.txt) &
pid=$!
for _ in $(seq 500); do
  ls .hup.txt.tmp-* >/dev/null 2>&1 && break
  sleep 0.01
done
while kill -HUP "$pid" 2>/dev/null; do sleep 0.02; done
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "events under nohup: SIGHUP ended it with status $status"
cmp -s whole.txt hup.txt || fail "events under nohup: the table differs"
# Not ignored, the signal ends it and takes the temporary file with it.
"$bin" events --from 2027-01-01 --days 1500 --output hup.txt &
pid=$!
for _ in $(seq 500); do
  ls .hup.txt.tmp-* >/dev/null 2>&1 && break
  sleep 0.01
done
kill -HUP "$pid"
wait "$pid"
status=$?
[ $status -eq 129 ] || fail "events, SIGHUP: status $status, not 129"
cmp -s whole.txt hup.txt || fail "events, SIGHUP: the old table is not whole"
no_temporaries "events, SIGHUP"

# --- The file-size limit: status 1, a message, the old file whole.
size_cases=(
  "events --from 2027-01-01 --days 30 --output @.txt"
  "chart --from 2027-01-01 --output @.svg"
  "view --at 2027-01-01T00:00Z --output @.png"
  "--keys $run_keys --trace @.txt"
)
for case in "${size_cases[@]}"; do
  read -r -a args <<<"$case"
  file=$(printf '%s\n' "${args[@]}" | grep '^@' | sed 's/@/limited/')
  printf 'OLD\n' >"$file"
  (ulimit -f 1; exec "$bin" "${args[@]/@/limited}") 2>err.txt
  status=$?
  [ $status -eq 1 ] || fail "$case under ulimit -f 1: status $status, not 1"
  grep -q 'File too large' err.txt || fail "$case under ulimit -f 1: $(cat err.txt)"
  [ "$(cat "$file")" = OLD ] || fail "$case under ulimit -f 1: the old file is not whole"
  no_temporaries "$case under ulimit -f 1"
done

# --- A folder that takes no new file: a regular file in it is refused at the
# start, never cut short in place.  As root, run as nobody (root may write anywhere).
mkdir locked && printf 'OLD\n' >locked/old.txt && chmod 666 locked/old.txt && chmod 555 locked
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    as_user=(skip)
  fi
fi
if [ "${as_user[0]:-}" != skip ]; then
  for case in "events --days 1 --output locked/old.txt" "--keys $run_keys --screen-text locked/old.txt" \
              "--keys $run_keys --trace locked/old.txt"; do
    read -r -a args <<<"$case"
    (ulimit -f 1; exec "${as_user[@]}" "$bin" "${args[@]}") 2>err.txt >/dev/null
    status=$?
    [ $status -eq 2 ] || fail "$case in a locked folder: status $status, not 2"
    grep -q 'no new file can be made in its folder' err.txt ||
      fail "$case in a locked folder: $(cat err.txt)"
    [ "$(cat locked/old.txt)" = OLD ] || fail "$case in a locked folder: the file was written"
  done
fi
chmod 755 locked

# --- A replaced file keeps its permissions and (as root) its owner; a hard
# link to it keeps the old content, as the file is replaced, not rewritten.
printf 'OLD\n' >kept.txt && chmod 640 kept.txt && ln kept.txt linked.txt
[ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && chown nobody:"$(id -gn nobody)" kept.txt
before=$(stat -c '%U:%G %a' kept.txt)
"$bin" events --days 1 --output kept.txt || fail "replacing kept.txt"
[ "$(stat -c '%U:%G %a' kept.txt)" = "$before" ] ||
  fail "a replaced file: $(stat -c '%U:%G %a' kept.txt), not $before"
[ "$(cat linked.txt)" = OLD ] || fail "a hard link: not the old content"

# --- Names up to the longest a folder holds: the temporary name fits them all.
for length in 200 236 250 255; do
  name=$(head -c "$length" /dev/zero | tr '\0' n)
  "$bin" events --days 1 --output "$name" 2>err.txt
  status=$?
  [ $status -eq 0 ] || fail "a name of $length bytes: status $status: $(cat err.txt)"
  [ -s "$name" ] || fail "a name of $length bytes: not written"
  rm -f "$name"
done
"$bin" events --days 1 --output "$(head -c 256 /dev/zero | tr '\0' n)" 2>err.txt
[ $? -eq 2 ] && grep -q 'File name too long' err.txt ||
  fail "a name of 256 bytes: $(cat err.txt)"
no_temporaries "long names"

# --- iCalendar has no year before 1: such events are left out, with a note.
"$bin" events --theory classic --from 0000-12-31 --days 4 --format ics >cal.ics 2>err.txt
grep -q 'DTSTART:0001' cal.ics || fail "iCalendar: no event of year 1"
grep -q 'DTSTART:0000' cal.ics && fail "iCalendar: an event of year 0"
tr -d '\r' <cal.ics | grep 'DTSTART:\|DTEND:' | grep -qv ':[0-9]\{8\}T[0-9]\{6\}Z$' && fail "iCalendar: a malformed date"
[ "$(grep '^UID:' cal.ics | sort | uniq -d)" = "" ] || fail "iCalendar: UIDs repeat"
grep -q 'iCalendar holds the years 1 to 9999 only: [0-9]* events outside them left out' err.txt ||
  fail "iCalendar: no note of the events left out: $(cat err.txt)"
"$bin" events --theory classic --from -0500-01-01 --days 1 --format ics >cal.ics 2>/dev/null
grep -q 'BEGIN:VEVENT' cal.ics && fail "iCalendar: events of 501 BC"

if [ $failures -gt 0 ]; then
  echo "streams_and_signals.sh: $failures failed" >&2
  exit 1
fi
echo "streams_and_signals.sh: passed"
