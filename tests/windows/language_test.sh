#!/usr/bin/env bash
# The Windows command line in the user's language: under wine64 with a Japanese user
# locale (wine.sh sets LANG=ja_JP.UTF-8, which Wine takes as the user's UI language) the
# help, a failed check, the summary, an undo and the system's own error texts are in
# Japanese, from the catalogue built into the .exe; --lang en turns them English.
#
#   tests/windows/language_test.sh [LINUX_BUILD] [WINDOWS_BUILD]   (defaults: build build-win64)
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-win64}")
wine="$root/tests/windows/wine.sh"
cli="$windows/src/programs/orvane2pellux-cli.exe"

work=$(mktemp -d "${TMPDIR:-/tmp}/o2p-lang-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
# expect NAME CODE TEXT -- ARGS...: runs the program; its exit code must be CODE and its
# stdout and stderr together must hold TEXT.
expect() {
  local name=$1 code=$2 text=$3
  shift 4
  local status=0
  "$wine" "$windows/wine" "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" != "$code" ] || ! cat "$work/out" "$work/err" | grep -qF -- "$text"; then
    echo "FAILED: $name: exit $status (expected $code), expected to see: $text"
    cat "$work/out" "$work/err" | head -20 | sed 's/^/  | /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

"$linux/tools/orvane-sample" --size small --seed 4 --out "$work/sample" >/dev/null
mkdir -p "$work/target" "$work/plain"
: >"$work/plain/file"
target=$(winpath "$work/target/")

expect "help in Japanese" 0 "使い方: orvane2pellux-cli" -- --help
expect "help with --lang en" 0 "usage: orvane2pellux-cli" -- --lang en --help
expect "a failed check in Japanese" 2 "$(winpath "$work/missing"): そのフォルダはありません" -- \
  --target "$(winpath "$work/missing")" --messages "$(winpath "$work/sample/msg/")"
expect "a failed check with --lang en" 2 "no such folder" -- \
  --lang en --target "$(winpath "$work/missing")" --messages "$(winpath "$work/sample/msg/")"
# The system's own reason, in Japanese as the message around it.
expect "the system's error text in Japanese" 2 "書き込めません（$(winpath "$work/plain/file/log.txt"): パスが見つかりません" -- \
  --messages "$(winpath "$work/sample/msg/")" --no-checks --log-file "$(winpath "$work/plain/file/log.txt")"
expect "the system's error text with --lang en" 2 "cannot be written ($(winpath "$work/plain/file/log.txt"): " -- \
  --lang en --messages "$(winpath "$work/sample/msg/")" --no-checks --log-file "$(winpath "$work/plain/file/log.txt")"
if LC_ALL=C grep -q '[^ -~]' "$work/err"; then  # the English reason: nothing but ASCII
  echo "FAILED: the system's error text with --lang en is not English: $(cat "$work/err")"
  failures=$((failures + 1))
fi
expect "the summary in Japanese" 0 "orvane2pellux-cli: 実行結果のまとめ" -- \
  --home "$(winpath "$work/sample/home/")" --target "$target" --members -q
grep -qF "  終了コード 0: 完了" "$work/err" || { echo "FAILED: the summary's exit status line"; failures=$((failures + 1)); }
expect "the undo in Japanese" 0 "の実行 1（" -- --undo "$target"
grep -qF "を取り消しました" "$work/out" || { echo "FAILED: the undo's line"; failures=$((failures + 1)); }

[ "$failures" = 0 ] || { echo "$failures language checks failed"; exit 1; }
echo "every language check passed"
