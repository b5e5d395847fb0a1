#!/usr/bin/env bash
# The engine's display verbs on a real display (Xvfb with a window manager): the view ends
# when a key is pressed in one of its windows, and when the desktop closes one of them
# (a wait for a key alone would keep the engine, and the application waiting for it,
# forever).
#   view_windows_test.sh ENGINE
# Run under xvfb-run; needs openbox, wmctrl and xdotool (scripts/setup.sh installs them).
set -euo pipefail
engine=$1
# The windows go to this display, not to the offscreen platform the suite runs Qt on.
unset QT_QPA_PLATFORM
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
# The window manager answers before the engine's windows come (on a busy machine both take
# seconds).
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# A 64 x 48 PPM picture: the engine reads it through its codecs.
{ printf 'P6\n64 48\n255\n'; head -c $((64 * 48 * 3)) /dev/urandom; } >"$work/in.ppm"

# Waits up to 60 s for the engine's two windows; prints the first one's id.
windows() {
  for _ in $(seq 600); do
    if [ "$(wmctrl -l 2>/dev/null | wc -l)" -ge 2 ]; then
      wmctrl -l | awk 'NR == 1 { print $1 }'
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Whether process $1 ends within 20 s; its status must be 0.
ends() {
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      return $?
    fi
    sleep 0.1
  done
  kill "$1"
  return 1
}

for way in close key; do
  "$engine" read_mig "$work/in.ppm" 0 >/dev/null 2>"$work/err" &
  pid=$!
  id=$(windows) || { echo "FAIL ($way): the engine showed no windows: $(cat "$work/err")" >&2; exit 1; }
  if [ "$way" = close ]; then
    wmctrl -i -c "$id"
  else
    xdotool windowactivate --sync "$((id))" key q
  fi
  ends "$pid" || { echo "FAIL: the view did not end when a window was ${way}d" >&2; exit 1; }
done
echo "views end on a key and on a closed window"
