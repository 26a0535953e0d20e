#!/usr/bin/env bash
# The release archive as an operator on Windows gets it: both 32-bit programs, the
# licence and the two readmes, each plain text that Notepad opens correctly (UTF-8 with
# a byte-order mark, CRLF line ends), naming the version and the supported Windows.
#
#   tests/windows/release_zip_check.sh ZIP VERSION
set -euo pipefail
zip=$1
version=$2
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
[ -f "$zip" ] || { echo "FAILED: $zip is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
listed=$(cd "$work" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README-en.txt README-ja.txt orvane2pellux-cli.exe orvane2pellux.exe " ] ||
  fail "the archive holds: $listed"
for exe in orvane2pellux.exe orvane2pellux-cli.exe; do
  file -b "$work/$exe" | grep -q '^PE32 executable .* Intel 80386' || fail "$exe: $(file -b "$work/$exe")"
done
for text in README-ja.txt README-en.txt LICENSE.txt; do
  f="$work/$text"
  [ "$(head -c 3 "$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text does not start with the UTF-8 byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1 || fail "$text is not valid UTF-8"
  lf=$(tr -cd '\n' <"$f" | wc -c)
  crlf=$(grep -c $'\r$' "$f" || true)
  [ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] || fail "$text: $lf line ends, $crlf of them CRLF"
done
for readme in README-ja.txt README-en.txt; do
  grep -q "orvane2pellux $version" "$work/$readme" || fail "$readme does not name version $version"
  grep -q 'Windows 7 SP1' "$work/$readme" || fail "$readme does not name the supported Windows"
  grep -q -- '--undo' "$work/$readme" || fail "$readme does not show the undo"
done
grep -q 'ORVANE のフォルダ' "$work/README-ja.txt" || fail "README-ja.txt is not the Japanese readme"
grep -q 'MIT' "$work/LICENSE.txt" || fail "LICENSE.txt is not the licence"
[ "$failures" = 0 ] && echo "ok: $zip"
[ "$failures" = 0 ]
