#!/usr/bin/env bash
# A FIFO as the printer of galilean --terminal never freezes the program: one
# that nobody reads is "Device timeout" (status 4) at the first printed line;
# one whose reader never reads holds the run up until a signal, which then
# ends the program with 128 + the signal, not a printer failure.
# Usage: terminal_fifo.sh path/to/galilean.  Exit 77 (skipped) without tmux.
set -u
usage="usage: terminal_fifo.sh path/to/galilean"
source "$(dirname "$0")/tmux-common.bash"

tmux -L "$sock" -f /dev/null new-session -d -x 100 -y 30 -s fifo "sleep 600" ||
  { echo "cannot start tmux"; exit 1; }

# Starts a run of `duration` in steps of `interval` minutes with the printer
# on, in a new window named `name` printing into $work/name/fifo.
startRun() {
  local name=$1 interval=$2 duration=$3 dir=$work/$1
  cat >"$dir/run.sh" <<EOF
cd "$dir"
bash -c 'echo \$\$ >"$dir/pid"; exec env TERM=xterm-256color "$bin" --terminal --pace 0 --printer "$dir/fifo" 2>"$dir/stderr.txt"'
echo \$? >"$dir/status"
echo "galilean has ended"
sleep 600
EOF
  tmux -L "$sock" new-window -t fifo -n "$name" "bash $dir/run.sh"
  waitFor "fifo:$name" "For a graphic/colour screen" || return 1
  tmux -L "$sock" send-keys -t "fifo:$name" C Enter
  waitFor "fifo:$name" "( E   o r   S )" || return 1
  tmux -L "$sock" send-keys -t "fifo:$name" S Enter
  waitFor "fifo:$name" "( Y e a r s :" || return 1
  for answer in 2000,1,1 12,0 "$interval" "$duration"; do
    tmux -L "$sock" send-keys -t "fifo:$name" "$answer" Enter
    sleep 0.2
  done
  waitFor "fifo:$name" "P h e n o m e n a   o f" || return 1
  tmux -L "$sock" send-keys -t "fifo:$name" P
}
waitForStatus() {  # dir, tenths of a second
  local i
  for i in $(seq 1 "$2"); do
    [ -s "$1/status" ] && return 0
    sleep 0.1
  done
  return 1
}

# Nobody reads the FIFO.
mkdir -p "$work/unread" && mkfifo "$work/unread/fifo"
if startRun unread 60 1000,0,0; then
  if waitForStatus "$work/unread" 50; then
    [ "$(cat "$work/unread/status")" = 4 ] || fail "unread: status $(cat "$work/unread/status"), not 4"
    grep -qF "galilean: printer: Device timeout" "$work/unread/stderr.txt" ||
      fail "unread: standard error says: $(cat "$work/unread/stderr.txt")"
  else
    fail "unread: the program did not end"
  fi
fi

# A reader that holds the FIFO open and never reads: the printer fills it and
# waits; SIGTERM ends the wait and the program.
mkdir -p "$work/stuck" && mkfifo "$work/stuck/fifo"
sleep 600 <>"$work/stuck/fifo" &
holder=$!
if startRun stuck 60 1000,0,0; then
  # Held up: a continuous run without a pace stops changing the screen.
  still=0
  for i in $(seq 1 100); do
    a=$(capture "fifo:stuck")
    sleep 0.3
    [ "$a" = "$(capture "fifo:stuck")" ] && { still=1; break; }
  done
  [ "$still" = 1 ] || fail "stuck: the run never waited for the printer"
  kill -TERM "$(cat "$work/stuck/pid")"
  if waitForStatus "$work/stuck" 20; then
    [ "$(cat "$work/stuck/status")" = 143 ] ||
      fail "stuck: status $(cat "$work/stuck/status") after SIGTERM, not 143 ($(cat "$work/stuck/stderr.txt"))"
  else
    fail "stuck: the program did not end within two seconds of SIGTERM"
  fi
fi
kill "$holder" 2>/dev/null

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "terminal printer FIFOs: all checks passed"
