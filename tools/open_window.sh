#!/usr/bin/env bash
# Opens the converter's window on the sample data that tools/demo.sh wrote. The window
# reads IDS.BBS (and writes its notes) in its own folder, so the program is copied into
# sample/home and started from there. Needs a desktop (or: xvfb-run tools/open_window.sh).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
program=${BUILD_DIR:-$root/build-release}/src/app/orvane2pellux
[ -x "$program" ] || { echo "open_window.sh: $program is missing: run tools/demo.sh first" >&2; exit 1; }
[ -f "$root/sample/home/IDS.BBS" ] || { echo "open_window.sh: no sample data: run tools/demo.sh first" >&2; exit 1; }

cp "$program" "$root/sample/home/orvane2pellux"
target=$root/sample/pellux-window
mkdir -p "$target"

cat <<TEXT
Type into the window (each folder ends with "/"):
  PELLUX folder:         $target/
  tick the message boards, their folder:  $root/sample/msg/
  tick the file boards, their folder:     $root/sample/files/
  tick the members (IDS.BBS is read from $root/sample/home/)
then press Start. Run again into a new folder, or the window asks about the existing MES folder.
TEXT
exec "$root/sample/home/orvane2pellux"
