#!/usr/bin/env bash
# Ctrl-C, SIGTERM and SIGHUP end galilean --terminal at once, in the middle of
# a continuous run, with the exit status 128 + signal and the terminal back in
# its normal modes (stty -a in the same pane shows icanon and echo) and off
# the program's screen; the dumps show the run, and no temporary file is left.
# Usage: terminal_signal.sh path/to/galilean.  Exit 77 (skipped) without tmux.
set -u
usage="usage: terminal_signal.sh path/to/galilean"
source "$(dirname "$0")/tmux-common.bash"
# Waits up to `limit` tenths of a second for a file to appear.
waitForFile() {
  local i
  for i in $(seq 1 "$2"); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

tmux -L "$sock" -f /dev/null new-session -d -x 100 -y 30 -s signals "sleep 600" ||
  { echo "cannot start tmux"; exit 1; }

# how the signal is sent | the exit status it gives
cases="ctrl-c 130
term 143
hup 129"
while read -r how expected; do
  dir=$work/$how
  mkdir -p "$dir"
  cat >"$dir/run.sh" <<EOF
cd "$dir"
bash -c 'echo \$\$ >"$dir/pid"; exec env TERM=xterm-256color "$bin" --terminal --printer "$dir/printer.txt" --trace "$dir/trace.txt" --screen-text "$dir/screen.txt"'
echo \$? >"$dir/status"
stty -a >"$dir/stty.txt"
echo "galilean has ended"
sleep 600
EOF
  tmux -L "$sock" new-window -t signals -n "$how" "bash $dir/run.sh"
  win="signals:$how"
  waitFor "$win" "For a graphic/colour screen" || continue
  tmux -L "$sock" send-keys -t "$win" C Enter
  waitFor "$win" "( E   o r   S )" || continue
  tmux -L "$sock" send-keys -t "$win" S Enter
  waitFor "$win" "( Y e a r s :" || continue
  for answer in 2000,1,1 12,0 1 10,0,0; do
    tmux -L "$sock" send-keys -t "$win" "$answer" Enter
    sleep 0.2
  done
  # A continuous run of ten days at eight steps a second: still running.
  waitFor "$win" "P h e n o m e n a   o f" || continue
  sleep 1
  [ -e "$dir/status" ] && fail "$how: the run ended before the signal"
  case $how in
    ctrl-c) tmux -L "$sock" send-keys -t "$win" C-c ;;
    term) kill -TERM "$(cat "$dir/pid")" ;;
    hup) kill -HUP "$(cat "$dir/pid")" ;;
  esac
  # "At once": well within two seconds, though the run has days to go.
  if ! waitForFile "$dir/status" 20; then
    fail "$how: the program did not end within two seconds"
    continue
  fi
  waitFor "$win" "galilean has ended" || continue
  status=$(cat "$dir/status")
  [ "$status" = "$expected" ] || fail "$how: exit status $status, not $expected"
  modes=$(cat "$dir/stty.txt")
  for mode in icanon echo icrnl isig opost; do
    grep -qE "(^| )$mode( |$)" <<<"$modes" || fail "$how: the terminal is left with -$mode"
  done
  grep -q "Phenomena of" "$dir/screen.txt" 2>/dev/null || fail "$how: no screen text of the run"
  grep -q " end$" "$dir/trace.txt" 2>/dev/null || fail "$how: the trace has no end snapshot"
  [ -z "$(find "$dir" -name '.*tmp-*')" ] || fail "$how: a temporary file is left"
  # The program's screen is gone (the terminal left its alternate screen).
  capture "$win" | grep -qF "P h e n o m e n a" && fail "$how: the run screen is still shown"
done <<<"$cases"

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "terminal signals: all checks passed"
