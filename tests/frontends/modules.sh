#!/usr/bin/env bash
# The window and terminal front ends are modules the executable opens only
# for the interactive program: the executable itself links neither SDL2 nor
# ncurses, a subcommand runs without them, and a front end asked for whose
# module is missing is named in the error (status 2), while the headless
# program still runs.
# Usage: modules.sh GALILEAN
set -uo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v ldd >/dev/null; then
  libs=$(ldd "$exe") || fail "ldd $exe"
  if grep -Eiq 'libSDL2|libncurses' <<<"$libs"; then
    fail "the executable links a front end's library: $(grep -Ei 'libSDL2|libncurses' <<<"$libs")"
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/galilean"
cd "$work"
"$work/galilean" --version >/dev/null || fail "--version failed"

for kind in window terminal; do
  err=$("$work/galilean" --$kind </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "--$kind without its module: status $status, want 2"
  case "$err" in
    *"the $kind front end is not installed"* | *"this build of galilean has no $kind front end"*) ;;
    *) fail "--$kind without its module: '$err'" ;;
  esac
done

"$work/galilean" --keys 'C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r' --screen-text screen.txt ||
  fail "the headless program did not run without the modules"
grep -q 'Good observing!' screen.txt || fail "the headless run did not reach the exit screen"
echo "modules: none linked, a missing one named, the headless program runs without them"
