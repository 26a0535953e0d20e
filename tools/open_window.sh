#!/usr/bin/env bash
# Opens the converter's window on the sample data that tools/demo.sh wrote. The window
# reads IDS.BBS (and writes its notes) in its own folder, so the program is copied into
# sample/home and started from there. Needs a desktop (or: xvfb-run tools/open_window.sh).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
program=${BUILD_DIR:-$root/build-release}/src/programs/orvane2pellux
[ -x "$program" ] || { echo "open_window.sh: $program is missing: run tools/demo.sh first" >&2; exit 1; }
[ -f "$root/sample/home/IDS.BBS" ] || { echo "open_window.sh: no sample data: run tools/demo.sh first" >&2; exit 1; }

cp "$program" "$root/sample/home/orvane2pellux"
target=$root/sample/pellux-window
mkdir -p "$target"

cat <<TEXT
In the window (every folder ends with "/"):
  PELLUX folder (the target):  $target/
  members: tick them; IDS.BBS is read from the program's folder, $root/sample/home/
  message boards: tick them, folder  $root/sample/msg/
  file boards: tick them, folder     $root/sample/files/
then press 開　始. Another run into the same folder makes the window ask about its MES folder.
TEXT
exec "$root/sample/home/orvane2pellux"
