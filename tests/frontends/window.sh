#!/usr/bin/env bash
# The window front end under a virtual X server, driven by synthetic key
# presses: the window must show the same pixels as the headless screenshot of
# the same keys (banner, menu, starting values dialog, run screen in colour, after a
# resize with letterbox bars), the emulator's F12 must not reach the program,
# and closing the window as a window manager does must end the program with
# status 0 and a complete printer file.
# Usage: window.sh PATH/TO/galilean.  Exit 77 (skipped) without Xvfb, xdotool,
# ImageMagick or a C compiler with Xlib.
set -u
bin=${1:?usage: window.sh PATH/TO/galilean}

for tool in Xvfb xdotool import convert compare cc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window.sh: skipped: $tool is missing"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window.sh: FAILED: $*" >&2
  [ -s "$work/stderr.txt" ] && sed 's/^/  galilean: /' "$work/stderr.txt" >&2
  if [ -n "${KEEP_FAILED:-}" ]; then
    mkdir -p "$KEEP_FAILED" && cp -r "$work"/. "$KEEP_FAILED"/ && echo "  files kept in $KEEP_FAILED" >&2
  fi
  exit 1
}

# What a window manager sends when the user closes a window.
cat > "$work/close.c" <<'C'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d || argc < 2) return 1;
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(d);
  return 0;
}
C
if ! cc -o "$work/close" "$work/close.c" -lX11 2>"$work/cc.txt"; then
  echo "window.sh: skipped: cannot build an Xlib client (libx11-dev missing?)"
  exit 77
fi

# A display of our own, on a free number that the server picks.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "cannot reach the display $DISPLAY"

# D-Bus and Xlib, which SDL uses, keep a few blocks to the end of the process
# on purpose; LeakSanitizer is told so and still sees any leak of ours.
printf 'leak:libdbus-1.so\nleak:libX11.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp"

# The same keys, headless: the reference pixels and printer bytes.
reference() {  # name keys
  "$bin" --headless --keys "$2" --screenshot "$work/$1.png" --printer "$work/$1.printer" \
    >/dev/null 2>&1
  [ $? -eq 3 ] || fail "headless run for $1 did not end at its last input point"
}
run_keys='C\rS\r2024,1,15\r20,0\r10\r1,0,0\r'
reference banner ''
reference menu 'C\r'
reference dialog 'C\rS\r'
reference time 'C\rS\r2024,1,15\r'
reference interval 'C\rS\r2024,1,15\r20,0\r'
reference duration 'C\rS\r2024,1,15\r20,0\r10\r'
reference run "${run_keys}{1}M"
reference printed "${run_keys}{1}MP"

start_window() {
  "$bin" --window --printer "$work/printer.txt" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  app_pid=$!
  wid=
  for _ in $(seq 200); do
    wid=$(xdotool search --name '^Phenomena of Jupiter Satellites' 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "galilean --window exited at start"
    sleep 0.1
  done
  fail "no window appeared"
}

# Waits until the window's picture, cut to its 4:3 area (WIDTHxHEIGHT+X+Y) and
# sampled down to the emulated screen's size, equals the reference pixel for
# pixel.
expect_screen() {  # reference area
  local ref="$work/$1.png" size
  size=$(identify -format '%wx%h' "$ref")
  for _ in $(seq 60); do
    import -window "$wid" "$work/window.png" 2>/dev/null &&
      convert "$work/window.png" -crop "$2" +repage -sample "${size}!" "$work/window-$1.png" &&
      [ "$(compare -metric AE "$work/window-$1.png" "$ref" null: 2>&1)" = 0 ] && return 0
    sleep 0.25
  done
  fail "the window does not show the $1 screen in $2 (see window-$1.png)"
}

keys() { xdotool key --window "$wid" --delay 50 "$@"; }
typed() { xdotool type --window "$wid" --delay 50 "$1"; }

start_window --pace 0.25
[ "$(xdotool getwindowname "$wid")" = "Phenomena of Jupiter Satellites — 0.25 steps/s" ] ||
  fail "window title: $(xdotool getwindowname "$wid")"
[ "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" = 1280x960 ] ||
  fail "first window size: $(xdotool getwindowgeometry "$wid")"
full=1280x960+0+0

expect_screen banner $full
typed c && keys Return
expect_screen menu $full
typed s && keys Return
expect_screen dialog $full

# The run: at a pace of 0.25 steps a second the second poll comes 4 s after
# the first, and the M typed meanwhile is read there, as {1}M reads it headless.
# Each answer waits for its question: keys typed ahead of a question are
# discarded, on the PC as here.
typed '2024,1,15' && keys Return
expect_screen time $full
typed '20,0' && keys Return
expect_screen interval $full
typed 10 && keys Return
expect_screen duration $full
typed '1,0,0' && keys Return
sleep 1
typed M
expect_screen run $full

# F12 is the emulator's "faster": the title shows it, the program, waiting for
# any key in manual mode, never sees it.
keys F12
[ "$(xdotool getwindowname "$wid")" = "Phenomena of Jupiter Satellites — 0.5 steps/s" ] ||
  fail "F12 did not double the pace: $(xdotool getwindowname "$wid")"
expect_screen run $full

# A window of another shape: the picture is letterboxed, bars above and below.
xdotool windowsize "$wid" 960 900
expect_screen run 960x720+0+90

typed P
expect_screen printed 960x720+0+90

"$work/close" "$wid"
wait "$app_pid"
status=$?
app_pid=
[ $status -eq 0 ] || fail "closing the window gave status $status"
cmp -s "$work/printer.txt" "$work/printed.printer" ||
  fail "printer file differs from the headless run's ($(wc -c <"$work/printer.txt") bytes)"
[ -s "$work/printer.txt" ] || fail "nothing was printed"

# A lost connection to the X server ends the run as a closed window does:
# status 0, the dumps of the screen reached, a message, no temporary file.
# First the client killed (as xkill does), then the server itself.
lost_display() {  # how
  rm -f "$work"/lost-*.txt "$work"/.lost-*
  start_window --trace "$work/lost-trace.txt" --screen-text "$work/lost-screen.txt"
  expect_screen banner $full
  case $1 in
    client) xdotool windowkill "$wid" ;;
    server) kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null; xvfb_pid= ;;
  esac
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the $1 gone, the program still runs"
  wait "$app_pid"
  status=$?
  app_pid=
  [ $status -eq 0 ] || fail "the $1 gone: status $status"
  grep -q 'connection to the display was lost' "$work/stderr.txt" ||
    fail "the $1 gone: no message"
  grep -q 'For a graphic/colour screen' "$work/lost-screen.txt" 2>/dev/null ||
    fail "the $1 gone: no screen text"
  grep -q '^=== 1 ' "$work/lost-trace.txt" 2>/dev/null || fail "the $1 gone: no trace"
  [ -z "$(find "$work" -name '.lost-*')" ] || fail "the $1 gone: a temporary file is left"
}
# SIGTERM ends the run as in the terminal: status 143, the dumps written.
rm -f "$work"/lost-*.txt
start_window --trace "$work/lost-trace.txt" --screen-text "$work/lost-screen.txt"
expect_screen banner $full
kill -TERM "$app_pid"
wait "$app_pid"
status=$?
app_pid=
[ $status -eq 143 ] || fail "SIGTERM: status $status, not 143"
grep -q 'For a graphic/colour screen' "$work/lost-screen.txt" 2>/dev/null ||
  fail "SIGTERM: no screen text"
[ -z "$(find "$work" -name '.lost-*')" ] || fail "SIGTERM: a temporary file is left"

lost_display client
lost_display server

echo "window.sh: passed"
