# Shared by the terminal front end's tests (sourced, not run): the binary's
# absolute path from $1, a skip without tmux, a private tmux server and a
# scratch folder removed at exit, a failure counter, and the capture of a
# pane with a wait for a text in it.
# Before sourcing, set `usage` to the script's usage line.
bin=${1:?$usage}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8  # character-wise substrings of the captured UTF-8

work=$(mktemp -d)
sock=galilean-test-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
capture() { tmux -L "$sock" capture-pane -p -t "$1"; }
# Waits (up to 15 s) until pane $1 shows the text $2.
waitFor() {
  local i
  for i in $(seq 1 150); do
    capture "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "$1: the terminal never showed: $2"
  capture "$1"
  return 1
}
