#!/usr/bin/env bash
# Shows the converter's window under a window manager on a virtual screen and reports
# what the title bar offers: the window's own requests (_MOTIF_WM_HINTS, size hints),
# the actions the window manager allows (_NET_WM_ALLOWED_ACTIONS) and a picture of the
# window with its frame. Needs Xvfb, xdotool, x11-utils, imagemagick and the window
# manager. Usage: tools/title_bar_check.sh [window manager command] [picture.png]
set -euo pipefail

cd "$(dirname "$0")/.."
wm=${1:-openbox}
picture=${2:-title_bar.png}
program=${BUILD_DIR:-build}/src/programs/orvane2pellux
[ -x "$program" ] || { echo "title_bar_check.sh: $program is missing: build orvane2pellux" >&2; exit 1; }

pids=()
workdir=$(mktemp -d)
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$workdir/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$workdir/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$workdir/display")

sh -c "exec $wm" >"$workdir/wm.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 1  # the window manager announces itself before it has finished starting

QT_QPA_PLATFORM=xcb "$program" >"$workdir/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --all --pid "${pids[-1]}" --name ORVANE | head -1)
# The window manager has framed the window once it states the frame's extents.
for _ in $(seq 50); do xprop -id "$window" _NET_FRAME_EXTENTS | grep -q = && break; sleep 0.1; done
sleep 0.5  # and drawn the frame

echo "window manager: $wm on $DISPLAY"
xprop -id "$window" _MOTIF_WM_HINTS _NET_WM_WINDOW_TYPE
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
echo "$actions"
offers() { grep -q "$1" <<<"$actions" && echo yes || echo no; }
echo "allowed: close $(offers ACTION_CLOSE), minimise $(offers ACTION_MINIMIZE)," \
  "maximise $(offers ACTION_MAXIMIZE), resize $(offers ACTION_RESIZE)"
xprop -id "$window" WM_NORMAL_HINTS | grep -E "minimum|maximum"
info=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
[[ $extents == *=* ]] || { echo "title_bar_check.sh: $wm did not frame the window" >&2; exit 1; }
read -r left right top bottom <<<"$(sed 's/.*= //; s/,//g' <<<"$extents")"
import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" +repage "$picture"
echo "picture of the window in its frame: $picture"
