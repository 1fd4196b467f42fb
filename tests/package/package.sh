#!/usr/bin/env bash
# Builds the Debian package from the sources (a Release build of its own),
# unpacks it into a temporary root and runs the unpacked program: its
# version, an event table, a headless run of the interactive program, the
# terminal front end's module found, a chart and a screenshot drawn by the
# picture writer's module. Checks
# the package's metadata, the desktop entry, and lintian where it is installed.
# Usage: package.sh SOURCE_DIR
set -euo pipefail
src=$1
for tool in dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DGALILEAN_TESTS=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null)
deb=$(ls "$work"/build/galilean_*.deb)
[ -f "$deb" ] || fail "no package was built"

info=$(dpkg-deb -f "$deb" Package Version Section Depends Description)
grep -q '^Package: galilean$' <<<"$info" || fail "package name: $info"
grep -q '^Section: science$' <<<"$info" || fail "section: $info"
grep -q '^Depends: .*libc6' <<<"$info" || fail "dependencies not computed: $info"
version=$(dpkg-deb -f "$deb" Version)

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/galilean usr/share/man/man1/galilean.1.gz usr/share/applications/galilean.desktop \
  usr/share/icons/hicolor/scalable/apps/galilean.svg usr/share/icons/hicolor/48x48/apps/galilean.png \
  usr/share/bash-completion/completions/galilean usr/share/doc/galilean/copyright \
  usr/share/doc/galilean/README.md usr/share/doc/galilean/FONT-LICENSE \
  usr/share/doc/galilean/L12-ORIGIN; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done

# The modules, where the unpacked program finds them; the executable itself
# links none of SDL2, ncurses, cairo and libpng.
have() { pkg-config --exists "$1" 2>/dev/null; }
[ -n "$(find "$root/usr/lib" -name galilean-pictures.so 2>/dev/null)" ] ||
  fail "the picture writer's module is not in the package"
grep -q 'libcairo2' <<<"$info" || fail "the package does not depend on cairo for its pictures: $info"
for pair in window:sdl2 terminal:ncursesw; do
  have "${pair#*:}" || continue
  [ -n "$(find "$root/usr/lib" -name "galilean-${pair%:*}.so" 2>/dev/null)" ] ||
    fail "the ${pair%:*} front end's module is not in the package"
done

exe=$root/usr/bin/galilean
cd "$work"
if ldd "$exe" | grep -Eiq 'libSDL2|libncurses'; then fail "the executable links SDL2 or ncurses"; fi
if ldd "$exe" | grep -Eiq 'libcairo|libpng'; then fail "the executable links cairo or libpng"; fi
if have sdl2; then
  grep -q 'libsdl2' <<<"$info" || fail "the package does not depend on SDL2 for its window: $info"
fi
if have ncursesw; then
  terminal_error=$("$exe" --terminal </dev/null 2>&1 >/dev/null || true)
  case "$terminal_error" in
    *"not installed"* | *"cannot be loaded"*) fail "the unpacked program misses its module: $terminal_error" ;;
  esac
fi
"$exe" --version | grep -q "${version%-*}" || fail "--version does not name version ${version%-*}"

events=$("$exe" events --from 2016-01-02 --days 1 --moons 1 --format csv) || fail "events query failed"
grep -q 'I.Sh.I' <<<"$events" || fail "the events query lists no shadow ingress of Io: $events"

status=0
"$exe" --keys 'C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r' --screen-text screen.txt || status=$?
[ "$status" -eq 0 ] || fail "headless run ended with status $status"
grep -q 'Good observing!' screen.txt || fail "the headless run did not reach the exit screen"

"$exe" chart --from 2016-01-01 --days 2 --tz UTC --output chart.png 2>/dev/null ||
  fail "the unpacked program drew no chart"
"$exe" --keys 'C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r' --screenshot screen.png ||
  fail "the unpacked program wrote no screenshot"
for picture in chart.png screen.png; do
  [ "$(head -c 4 "$picture" | tail -c 3)" = PNG ] || fail "$picture is not a PNG"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/galilean.desktop" 2>&1 | grep -v 'hint:' |
    grep . && fail "desktop-file-validate complains"
fi
man -l "$root/usr/share/man/man1/galilean.1.gz" >/dev/null 2>&1 || fail "the manual page does not format"

if command -v lintian >/dev/null; then
  # lintian frowns on running as root but works; only errors fail the test.
  errors=$(lintian --no-tag-display-limit "$deb" 2>/dev/null | grep '^E:' || true)
  [ -z "$errors" ] || fail "lintian: $errors"
fi
echo "package $version: contents, program, desktop entry and lintian are fine"
