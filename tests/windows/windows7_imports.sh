#!/usr/bin/env bash
# The Windows programs run on Windows 7 SP1 and later, and Wine has every newer function
# too, so nothing else would notice an import that Windows 7 lacks (the program would
# not start there). This reads the import table of each program and fails on any
# function that windows7_imports.txt does not list: the functions of each DLL that
# Windows 7 SP1 has and the programs use. A newer function is to be called through
# GetProcAddress with a fallback, not imported; one that Windows 7 SP1 has can be added
# to the list.
#
#   tests/windows/windows7_imports.sh OBJDUMP EXE...
set -euo pipefail
list="$(dirname "$0")/windows7_imports.txt"
objdump=$1
shift
failures=0
for exe in "$@"; do
  unknown=$("$objdump" -p "$exe" | awk '
      /^\tDLL Name: / { dll = tolower($3); next }
      /^\tvma:/ || /^$/ { next }
      dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 { print dll, $3 }
      /^The Export Tables/ { dll = "" }' | sort -u | grep -vxFf <(grep -v '^#' "$list") || true)
  count=$("$objdump" -p "$exe" | grep -c '^	DLL Name:' || true)
  if [ -z "$count" ] || [ "$count" = 0 ]; then
    echo "FAILED: ${exe##*/}: no import table read"
    failures=$((failures + 1))
  elif [ -n "$unknown" ]; then
    echo "FAILED: ${exe##*/} imports what Windows 7 SP1 may lack (not in ${list##*/}):"
    sed 's/^/  /' <<<"$unknown"
    failures=$((failures + 1))
  else
    echo "ok: ${exe##*/}: every import is one Windows 7 SP1 has"
  fi
done
[ "$failures" = 0 ]
