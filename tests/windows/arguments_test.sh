#!/usr/bin/env bash
# Folders typed in cmd as the README shows them, ending in "\" inside quotes: cmd hands
# the program "D:\...\PELLUX 本体\"", and the rule that \" is a quote keeps the closing
# quote in the folder. A batch file run by `cmd /c` under Wine checks that such a
# folder at the end of the line is taken as ending in "\", and that one followed by more
# options, which it swallows, is refused with exit status 2 and the fix. The texts are
# checked in English whatever the prefix's language.
#
#   tests/windows/arguments_test.sh CLI_EXE WINE_PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
prefix=$(realpath -m "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/o2p-args-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/PELLUX 本体"
: >"$work/home/IDS.BBS"  # no members: the member step still writes User.dat
cp "$cli" "$work/orvane2pellux-cli.exe"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
home=$(winpath "$work/home")
target=$(winpath "$work/PELLUX 本体")
# The batch file as cmd reads it: the system's code page (932 for Japanese), CRLF.
{
  echo '@echo off'
  echo "cd /d $(winpath "$work")"
  echo "orvane2pellux-cli.exe --home \"$home\" --members --target \"$target\\\" >run.out 2>run.err"
  echo 'echo %ERRORLEVEL% >run.code'
  echo "orvane2pellux-cli.exe --lang en --list-runs \"$target\\\" >list.out 2>list.err"
  echo 'echo %ERRORLEVEL% >list.code'
  echo "orvane2pellux-cli.exe --lang en --target \"$target\\\" --members --home \"$home\" >swallowed.out 2>swallowed.err"
  echo 'echo %ERRORLEVEL% >swallowed.code'
} | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$work/args.bat"
"$here/wine.sh" "$prefix" cmd /c "$(winpath "$work/args.bat")" || true

failures=0
expect() {  # expect WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
code() { tr -d ' \r\n' <"$work/$1.code" 2>/dev/null; }
expect "a folder ending in \\\" at the end of the line runs (exit 0)" test "$(code run)" = 0
expect "the run wrote User.dat into 'PELLUX 本体'" test -f "$work/PELLUX 本体/User.dat"
expect "nothing was written into a folder named with the quote" test ! -e "$work/PELLUX 本体\""
expect "--list-runs \"...\\\" finds the run" grep -q '^run 1 ' "$work/list.out"
expect "a folder that swallowed the options after it is refused with exit 2" test "$(code swallowed)" = 2
expect "the refusal names the cause and the fix" \
  grep -qF "holds the options that followed it: a \\ just before a closing quote" "$work/swallowed.err"
expect "the refusal says: End the folder without \\ or double it: \\\\" \
  grep -qF 'End the folder without \ or double it: \\' "$work/swallowed.err"
if [ "$failures" != 0 ]; then
  for f in "$work"/*.out "$work"/*.err "$work"/*.code; do [ -f "$f" ] && { echo "== ${f##*/}"; cat "$f"; }; done
fi
[ "$failures" = 0 ]
