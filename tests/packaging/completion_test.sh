#!/usr/bin/env bash
# The bash completion of orvane2pellux-cli, called as bash calls it: the options of
# --help, folders for the options that take one, files for the reports, the answers.
#   completion_test.sh COMPLETION_FILE CLI
set -uo pipefail
source "$1"
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old msg" "$work/old files" "$work/pellux"
touch "$work/old.log"
fail=0

# COMPREPLY for the words given, the last being the one completed; one a line, sorted.
complete_at() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _orvane2pellux_cli
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect() {
  local name=$1 wanted=$2 got=$3
  if [ "$got" != "$wanted" ]; then
    printf '%s: wanted\n%s\ngot\n%s\n' "$name" "$wanted" "$got"
    fail=1
  fi
}

# Every option --help lists, and nothing else.
expect "options" "$("$cli" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | tr -s ', ' '\n' | sed '/^$/d' | sort)" \
  "$(complete_at orvane2pellux-cli -)"
expect "--me" "$(printf '%s\n' --members --messages)" "$(complete_at orvane2pellux-cli --home x/ --me)"
# Folders only, names with spaces kept whole; also after "=".
expect "--messages" "$(printf '%s\n' "$work/old files" "$work/old msg")" \
  "$(complete_at orvane2pellux-cli --messages "$work/old")"
expect "--undo" "$work/pellux" "$(complete_at orvane2pellux-cli --undo "$work/p")"
expect "--target=" "--target=$work/pellux" "$(complete_at orvane2pellux-cli --target="$work/pe")"
# Files for the log file and the report.
expect "--log-file" "$(printf '%s\n' "$work/old files" "$work/old msg" "$work/old.log")" \
  "$(complete_at orvane2pellux-cli --log-file "$work/old")"
expect "--on-folder-failure" "retry" "$(complete_at orvane2pellux-cli --on-folder-failure r)"
expect "--format" "$(printf '%s\n' MESSnn.BBS MESnn.IDX)" "$(complete_at orvane2pellux-cli --format ME)"
# A number or a date: nothing offered; nor for an argument that is no option.
expect "--min-level" "" "$(complete_at orvane2pellux-cli --min-level "")"
expect "a bare word" "" "$(cd "$work" && complete_at orvane2pellux-cli ol)"
# The completion is registered for the program's name.
complete -p orvane2pellux-cli | grep -q -- '-F _orvane2pellux_cli' || { echo "not registered"; fail=1; }
[ "$fail" = 0 ] && echo "the completion offers what --help lists"
exit "$fail"
