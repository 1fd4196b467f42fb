#!/usr/bin/env bash
# The window and terminal front ends are modules the executable opens only
# for the interactive program, the picture writer one it opens only to draw:
# the executable itself links none of SDL2, ncurses, cairo and libpng, a
# subcommand runs without them, and a front end or a picture asked for whose
# module is missing is named in the error (status 2) before anything is
# written, while the headless program and the tables still run.
# Usage: modules.sh GALILEAN
set -uo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v ldd >/dev/null; then
  libs=$(ldd "$exe") || fail "ldd $exe"
  if grep -Eiq 'libSDL2|libncurses' <<<"$libs"; then
    fail "the executable links a front end's library: $(grep -Ei 'libSDL2|libncurses' <<<"$libs")"
  fi
  if grep -Eiq 'libcairo|libpng|libfontconfig|libX11' <<<"$libs"; then
    fail "the executable links a picture's library: $(grep -Ei 'libcairo|libpng|libfontconfig|libX11' <<<"$libs")"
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

keys='C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r'
# A picture without its writer: named, status 2, and no file made (the
# screenshot's run does not start, so neither the screen's text nor the
# printer's file is written either).
pictures=(
  "chart --from 2026-01-01 --days 2 --tz UTC --output chart.png"
  "view --at 2026-01-15T03:00Z --tz UTC --format svg --output view.svg"
  "view --at 2026-01-15T03:00Z --tz UTC --format svg --output -"
  "--keys $keys --printer printer.txt --screen-text shot.txt --screenshot shot.png"
)
for arguments in "${pictures[@]}"; do
  # shellcheck disable=SC2086  # the arguments are words
  out=$("$work/galilean" $arguments 2>"$work/err" </dev/null)
  status=$?
  err=$(cat "$work/err")
  [ "$status" -eq 2 ] || fail "galilean $arguments without the picture writer: status $status, want 2"
  case "$err" in
    *"the picture writer is not installed"*) ;;
    *) fail "galilean $arguments without the picture writer: '$err'" ;;
  esac
  [ -z "$out" ] || fail "galilean $arguments without the picture writer wrote: $out"
  for file in chart.png view.svg shot.txt shot.png printer.txt; do
    [ ! -e "$file" ] || fail "galilean $arguments without the picture writer made $file"
  done
done
"$work/galilean" events --from 2016-01-02 --days 1 --moons 1 --format csv 2>/dev/null | grep -q 'I.Sh.I' ||
  fail "the events table did not run without the modules"

"$work/galilean" --keys "$keys" --screen-text screen.txt ||
  fail "the headless program did not run without the modules"
grep -q 'Good observing!' screen.txt || fail "the headless run did not reach the exit screen"
echo "modules: none linked, a missing one named, the headless program and the tables run without them"
