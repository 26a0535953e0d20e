#!/bin/sh
# orvane2pellux: starts the converter's window with the current folder as its home, the
# folder it reads IDS.BBS from and writes the notes in (a --home given here wins).
here=$(dirname "$(readlink -f "$0")")
# The shell leaves PWD empty when the current folder has been removed.
home=${PWD:-}
if [ -z "$home" ] || [ ! -d "$home" ]; then
  echo "orvane2pellux: --home ${home:-.}/: no such folder (the current folder is gone)" >&2
  exit 2
fi
exec "$here/../lib/orvane2pellux/orvane2pellux" --home "$home/" "$@"
