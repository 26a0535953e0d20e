#!/usr/bin/env bash
# Opens the converter's window on the sample data that tools/demo.sh wrote. The window
# reads IDS.BBS (and writes its notes) in its home folder, so it is started with
# --home sample/home/. Needs a desktop (or: xvfb-run tools/open_window.sh).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
program=${BUILD_DIR:-$root/build-release}/src/programs/orvane2pellux
[ -x "$program" ] || { echo "open_window.sh: $program is missing: run tools/demo.sh first" >&2; exit 1; }
[ -f "$root/sample/home/IDS.BBS" ] || { echo "open_window.sh: no sample data: run tools/demo.sh first" >&2; exit 1; }

target=$root/sample/pellux-window
mkdir -p "$target"

cat <<TEXT
In the window (every folder ends with "/"):
  PELLUX folder (the target):  $target/
  members: tick them; IDS.BBS is read from its home folder, $root/sample/home/
  message boards: tick them, folder  $root/sample/msg/
  file boards: tick them, folder     $root/sample/files/
then press 開　始. Another run into the same folder makes the window ask about its MES folder.
TEXT
exec "$program" --home "$root/sample/home/"
