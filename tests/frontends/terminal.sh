#!/usr/bin/env bash
# The terminal front end in a real terminal: galilean --terminal runs in a
# tmux pane of 100x30; send-keys types, capture-pane reads the screen.  Walks
# the banner, the display choice, the menu, the starting values dialog and the
# first steps of a run in manual mode, and compares what the terminal shows
# with the text screens of a headless run given the same keys.
# Usage: terminal.sh path/to/galilean.  Exit 77 (skipped) without tmux.
set -u
usage="usage: terminal.sh path/to/galilean"
source "$(dirname "$0")/tmux-common.bash"

# The emulated 80x25 screen stands centred in the 100x30 pane: rows from pane
# line 3, columns from pane column 10.
originRow=2
originColumn=10
capture() { tmux -L "$sock" capture-pane -p -t 0; }
# Row R (1-25) of a 40-column screen as its characters: each cell takes two
# terminal columns; trailing blanks removed.
row40() {
  local line s out="" i
  line=$(sed -n "$(($1 + originRow))p" <<<"$2")
  s=${line:originColumn:80}
  for ((i = 0; i < ${#s}; i += 2)); do out+=${s:i:1}; done
  printf '%s\n' "${out%"${out##*[! ]}"}"
}
screen40() {
  local r
  for r in $(seq 1 25); do row40 "$r" "$1"; done
}
# Waits (up to 15 s) until the pane shows the text.
waitFor() {
  local i
  for i in $(seq 1 150); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the terminal never showed: $1"
  capture
  return 1
}
# Waits until the screen stays the same for half a second.
waitStill() {
  local before after i
  before=$(capture)
  for i in $(seq 1 30); do
    sleep 0.5
    after=$(capture)
    [ "$after" = "$before" ] && return 0
    before=$after
  done
  fail "the screen never came to rest"
}
# Snapshot N (of the headless trace) whose header ends in WHAT and whose text
# holds LINE, as its 25 lines.
snapshot() {
  awk -v what="$1" -v line="$2" '
    /^=== [0-9]+ / { if (found) exit; keep = ($NF == what); n = 0; block = ""; next }
    keep { block = block $0 "\n"; n++; if ($0 == line) hit = 1
           if (n == 25) { if (hit) { printf "%s", block; found = 1 } keep = 0; hit = 0 } }
  ' "$work/trace.txt"
}
compareRows() {  # what, expected screen, shown screen, rows...
  local what=$1 expected=$2 shown=$3 r
  shift 3
  for r in "$@"; do
    local e s
    e=$(sed -n "${r}p" <<<"$expected")
    s=$(sed -n "${r}p" <<<"$shown")
    [ "$e" = "$s" ] || fail "$what, row $r: the terminal shows '$s', the Console holds '$e'"
  done
}

# The same keys headless, for the text the Console holds at each input point.
keys='C\rS\r2000,1,1\r12,0\r10\r0,1,0\rM\r\r\r\r\r\r\r\r\rx'
"$bin" --headless --keys "$keys" --trace "$work/trace.txt" --printer "$work/headless-printer.txt" \
  >/dev/null 2>&1 || fail "the headless run failed"

cat >"$work/run.sh" <<EOF
cd "$work"
TERM=xterm-256color "$bin" --terminal --pace 1 --printer "$work/printer.txt"
echo \$? >"$work/status"
echo "galilean has ended"
sleep 600
EOF
tmux -L "$sock" -f /dev/null new-session -d -x 100 -y 30 "bash $work/run.sh" ||
  { echo "cannot start tmux"; exit 1; }

# The title banner in 640x200: block characters written as text, and the
# display choice.
waitFor "For a graphic/colour screen" || exit 1
banner=$(capture)
grep -q '░░░░░░' <<<"$banner" || fail "the banner's enlarged title is missing"
tmux -L "$sock" send-keys C Enter
waitFor "( E   o r   S )" || exit 1
tmux -L "$sock" send-keys S Enter

# The starting values dialog, row by row as the Console holds it.
waitFor "( Y e a r s :" || exit 1
for answer in 2000,1,1 12,0 10; do
  tmux -L "$sock" send-keys "$answer" Enter
  sleep 0.2
done
waitFor "D a y s ,   H o u r s ,   M i n u t e s" || exit 1
waitStill
dialog=$(screen40 "$(capture)")
expected=$(snapshot prompt "Days, Hours, Minutes ?")
[ -n "$expected" ] || fail "the headless trace has no duration prompt"
compareRows "the dialog" "$expected" "$dialog" $(seq 1 25)
grep -qF "(Years: -9998 to +9998) ? 2000,1,1" <<<"$dialog" || fail "the date answer is not shown"

# The run: continuous at first (one step a second), then manual after "M".
tmux -L "$sock" send-keys 0,1,0 Enter
waitFor "P h e n o m e n a   o f   J u p i t e r ' s   S a t e l l i t e s :" || exit 1
tmux -L "$sock" send-keys M
sleep 1.5
waitStill
shown=$(capture)
runScreen=$(screen40 "$shown")
date=$(sed -n 9p <<<"$runScreen")
expected=$(snapshot key-wait "$date")
if [ -z "$expected" ]; then
  fail "no manual step of the headless run shows the date line '$date'"
else
  # The texts and the table; rows 11-15 hold the picture.
  compareRows "the run screen" "$expected" "$runScreen" 1 2 4 5 9 17 19 20 21 22 23 25
fi
grep -qF "(W-E Configuration:" <<<"$runScreen" || fail "no W-E configuration"

# The picture: the planet around row 13, column 17 (pixels 124-132, 93-101), and
# satellites' dots elsewhere in rows 11-15.
blocks='[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█]'
planet=""
dots=0
for r in 11 12 13 14 15; do
  line=$(sed -n "$((r + originRow))p" <<<"$shown")
  inside=${line:$((originColumn + 30)):6}
  outside=${line:originColumn:30}${line:$((originColumn + 36)):44}
  [ "$r" = 12 ] || [ "$r" = 13 ] && planet+=$inside
  dots=$((dots + $(grep -o "$blocks" <<<"$outside" | wc -l)))
done
grep -q "$blocks" <<<"$planet" || fail "no planet in rows 12-13, columns 16-18"
[ "$dots" -ge 1 ] || fail "no satellite dots in the picture"

# One manual step: Enter shows the next step, 10 minutes later.
tmux -L "$sock" send-keys Enter
waitStill
next=$(sed -n 9p <<<"$(screen40 "$(capture)")")
[ "$next" != "$date" ] || fail "Enter in manual mode did not step (still $date)"
[ -n "$(snapshot key-wait "$next")" ] || fail "the next step '$next' is not the headless run's"
# F11 and F12 are the emulator's keys (slower, faster pace): the program,
# waiting for any key in manual mode, never sees them.
tmux -L "$sock" send-keys F11 F12
sleep 0.5
waitStill
still=$(sed -n 9p <<<"$(screen40 "$(capture)")")
[ "$still" = "$next" ] || fail "F11 or F12 reached the program as a key (it stepped to $still)"

# Steps to the end of the duration, the end screen, and any key to leave.
for i in $(seq 1 8); do
  capture | grep -qF "press any key" && break
  tmux -L "$sock" send-keys Enter
  sleep 0.3
done
waitFor "To return to the system - press any key." || exit 1

# A resize repaints the whole terminal: at 80x25 the screen stands at the
# top left and shows exactly what it showed centred, nothing of the old
# picture left over.  At 40 columns the request for a larger terminal is
# shown whole, wrapped.
waitStill
before=$(screen40 "$(capture)")
tmux -L "$sock" resize-window -t 0 -x 80 -y 25
originRow=0
originColumn=0
sleep 0.5
waitStill
after=$(screen40 "$(capture)")
[ "$(capture | wc -l)" = 25 ] || fail "the pane is not 80x25 after the resize"
compareRows "the exit screen after a resize" "$before" "$after" $(seq 1 25)
tmux -L "$sock" resize-window -t 0 -x 40 -y 25
waitFor "80x25 (it is 40x25 now)" || exit 1
capture | grep -qF "Please enlarge the terminal to at least" || fail "the request is cut at 40 columns"
tmux -L "$sock" resize-window -t 0 -x 80 -y 25
sleep 0.5
waitStill
compareRows "the exit screen after the terminal is large again" "$before" \
  "$(screen40 "$(capture)")" $(seq 1 25)
tmux -L "$sock" send-keys x Enter
waitFor "galilean has ended" || exit 1
status=$(cat "$work/status" 2>/dev/null)
[ "$status" = 0 ] || fail "exit status $status after the program's own end, not 0"

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "terminal front end: all checks passed"
