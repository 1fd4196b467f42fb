#!/usr/bin/env bash
# What each run loads: the runs that draw nothing (the observer's tables,
# the settings, the version and the help, the interactive program without a
# screenshot) map none of the picture writer's libraries (cairo, pixman,
# libpng, libdeflate, fontconfig, freetype, X11 and xcb) nor the module
# itself; a chart, a view and a screenshot do.  The dynamic loader's own
# record of the files it opens (LD_DEBUG=files) is the evidence, needed and
# dlopened alike.
# Usage: libraries.sh GALILEAN
set -uo pipefail
exe=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
drawing='lib(cairo|pixman|png|deflate|fontconfig|freetype|X11|xcb|Xrender|Xext)[^ ]*\.so|galilean-pictures\.so'

# The files the loader opened for one run of the program with ARGUMENTS, in
# $files.
opened() {
  rm -f "$work"/ld.*
  LD_DEBUG=files LD_DEBUG_OUTPUT=$work/ld "$exe" "$@" >/dev/null 2>"$work/stderr" </dev/null
  local status=$?
  [ "$status" -eq 0 ] || fail "galilean $* ended with status $status: $(cat "$work/stderr")"
  files=$(cat "$work"/ld.* 2>/dev/null | grep -o 'file=[^ ]*' | sed 's/^file=//' | sort -u)
}

keys='C\rS\r2000,1,1\r12,0\r10\r1,0,0\r{3}T@\r\r'
quiet=(
  "--version"
  "--help"
  "events --from 2026-01-01 --days 30 --tz UTC"
  "events --from 2026-01-01 --days 30 --tz Europe/Paris --site 48.85,2.35 --format json"
  "tonight --date 2026-01-15 --site 48.85,2.35 --tz Europe/Paris"
  "now --at 2026-01-15T22:00Z --site 48.85,2.35 --tz UTC"
  "positions --from 2026-01-15 --days 1 --tz UTC"
  "config path"
  "--keys $keys --printer printer.txt --screen-text screen.txt --trace trace.txt"
)
for arguments in "${quiet[@]}"; do
  # shellcheck disable=SC2086  # the arguments are words
  opened $arguments
  [ -n "$files" ] || fail "galilean $arguments: the loader recorded no file (LD_DEBUG ignored?)"
  found=$(grep -E "$drawing" <<<"$files")
  [ -z "$found" ] || fail "galilean $arguments loads what only drawing needs: $(tr '\n' ' ' <<<"$found")"
done

drawn=(
  "chart --from 2026-01-01 --days 2 --tz UTC --format svg --output -"
  "view --at 2026-01-15T03:00Z --tz UTC --format png --output -"
  "--keys $keys --printer printer.txt --screenshot screen.png"
)
for arguments in "${drawn[@]}"; do
  # shellcheck disable=SC2086
  opened $arguments
  grep -q 'galilean-pictures\.so' <<<"$files" || fail "galilean $arguments did not open the picture writer"
  grep -Eq 'libpng' <<<"$files" || fail "galilean $arguments did not load libpng"
done
echo "libraries: ${#quiet[@]} runs that draw nothing load no drawing library; ${#drawn[@]} that draw do"
