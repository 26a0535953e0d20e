#!/usr/bin/env bash
# Checks a built Windows program without running it (the 32-bit build cannot run here):
#   check_exe.sh PROGRAM gui|console OBJDUMP
# Its subsystem must be the one given, and it must import only DLLs that every Windows
# has, so that it runs from a folder of its own with nothing beside it.
set -euo pipefail
program=$1
subsystem=$2
objdump=$3
headers=$("$objdump" -p "$program")

case $subsystem in
  gui) want="Windows GUI" ;;
  console) want="Windows CUI" ;;
  *) echo "check_exe.sh: subsystem gui or console, not $subsystem" >&2; exit 2 ;;
esac
grep -q "^Subsystem.*($want)" <<<"$headers" || { echo "$program: not a $want program" >&2; exit 1; }

system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|msvcrt|ws2_32)\.dll$'
status=0
while read -r dll; do
  if ! grep -qiE "$system_dlls" <<<"$dll"; then
    echo "$program: imports $dll, which Windows does not bring" >&2
    status=1
  fi
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
[ "$status" -eq 0 ] && echo "$program: $want, imports $(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
exit "$status"
