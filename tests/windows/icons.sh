#!/usr/bin/env bash
# Checks that each Windows program carries the icon that Explorer, the title bar and the
# taskbar show: a group icon resource whose image holds the 16, 32 and 48 pixel sizes.
#   icons.sh PROGRAM.exe...
set -euo pipefail
command -v wrestool >/dev/null || { echo "icons.sh: wrestool is missing (apt-get install icoutils)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for exe in "$@"; do
  listing=$(wrestool -l "$exe")
  if ! grep -q -- '--type=14 ' <<<"$listing" || ! grep -q -- '--type=3 ' <<<"$listing"; then
    echo "icons.sh: $exe has no icon resource; its resources:" >&2
    echo "$listing" >&2
    failures=$((failures + 1))
    continue
  fi
  wrestool -x --type=14 -o "$work/icon.ico" "$exe"
  sizes=$(icotool -l "$work/icon.ico")
  for size in 16 32 48; do
    if ! grep -q -- "--width=$size --height=$size" <<<"$sizes"; then
      echo "icons.sh: the icon of $exe lacks the ${size}x$size image; it holds:" >&2
      echo "$sizes" >&2
      failures=$((failures + 1))
    fi
  done
  echo "icons.sh: $exe: $(grep -c -- '--icon' <<<"$sizes") images"
done
[ "$failures" = 0 ]
