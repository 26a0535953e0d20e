#!/usr/bin/env bash
# Runs the window tests of a Windows build under Wine on a virtual X server,
# and photographs the window at the sights that the tests announce.
#   window_test.sh TEST_PROGRAM WORK_FOLDER [GTEST_ARGS...]
# WORK_FOLDER keeps a Wine prefix of its own (a virtual desktop, so that Wine draws the
# window's caption, the Japanese font substitute, and the screen's DPI: ORVANE_DPI, 96
# unless set, which the tests are told as ORVANE_EXPECT_DPI) and the photographs, as PNG
# files in WORK_FOLDER/shots. The ja_JP.UTF-8 locale is made by tests/windows/wine.sh.
# The exit status is the test program's.
set -euo pipefail

program=$(realpath "$1")
mkdir -p "$2"
work=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
wine_sh=$here/../../windows/wine.sh
prefix=$work/wine
shots=$work/shots

rm -rf "$shots"
mkdir -p "$shots"
command -v Xvfb >/dev/null || { echo "window_test.sh: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
camera=yes
if ! command -v import >/dev/null; then
  echo "window_test.sh: ImageMagick's import is missing (apt-get install imagemagick): no photographs" >&2
  camera=
fi

# A display of our own: Xvfb picks a free number and tells it on fd 3.
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "window_test.sh: Xvfb did not start" >&2; kill "$xvfb"; exit 2; }
export DISPLAY=:$(cat "$display_file")

export WINESERVER=/usr/lib/wine/wineserver64
cleanup() {
  WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

wine() { "$wine_sh" "$prefix" "$@"; }
# "ＭＳ Ｐゴシック" is drawn in IPAPGothic, a proportional Gothic that covers code page 932:
# Wine's own replacement table and the system's substitutes both name it.
# The system's Japanese faces of captions and dialogs get the same treatment.
substitute() {
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$1" /t REG_SZ /d "$2" /f >/dev/null
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$1" /t REG_SZ /d "$2" \
    /f >/dev/null
}
substitute "ＭＳ Ｐゴシック" IPAPGothic
substitute "MS UI Gothic" IPAPGothic
substitute "ＭＳ ゴシック" IPAGothic
# One virtual desktop: Wine draws captions and frames itself, as no window manager runs.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x1024 /f >/dev/null
# The screen's dots per inch (Windows' scaling: 96 is 100 %, 144 is 150 %).
dpi=${ORVANE_DPI:-96}
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
export ORVANE_EXPECT_DPI=$dpi
# The desktop is made by the first program after the server has gone.
WINEPREFIX=$prefix "$WINESERVER" -w

# The program announces a sight with NAME.ready and waits for NAME.taken.
if [ -n "$camera" ]; then
  ORVANE_SHOT_DIR="Z:$shots" wine "$program" "$@" &
else
  wine "$program" "$@" &
fi
tests=$!
photograph() {
  for ready in "$shots"/*.ready; do
    [ -e "$ready" ] || continue
    name=$(basename "$ready" .ready)
    [ -e "$shots/$name.taken" ] && continue
    import -display "$DISPLAY" -window root "$shots/$name.png"
    touch "$shots/$name.taken"
    echo "window_test.sh: photographed $name: $shots/$name.png"
  done
}
while kill -0 "$tests" 2>/dev/null; do
  photograph
  sleep 0.2
done
status=0
wait "$tests" || status=$?
exit "$status"
