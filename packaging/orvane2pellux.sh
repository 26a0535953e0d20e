#!/bin/sh
# orvane2pellux: starts the converter's window with the current folder as its home, the
# folder it reads IDS.BBS from and writes the notes in (a --home given here wins).
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/orvane2pellux/orvane2pellux" --home "$PWD/" "$@"
