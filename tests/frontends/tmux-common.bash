# Shared by the terminal front end's tests (sourced, not run): the binary's
# absolute path from $1, a skip without tmux, a private tmux server and a
# scratch folder removed at exit, and a failure counter.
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
