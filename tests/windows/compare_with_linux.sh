#!/usr/bin/env bash
# The Windows command line against the Linux one on the sample data: both convert the
# same sample (all three steps, with both member record lengths), and the target trees,
# the notes beside IDS.BBS, the logs (--raw-log) and the exit codes must be the same,
# byte for byte. The Windows program runs under Wine (wine.sh picks the loader for a
# 32-bit or 64-bit program) and is given the folders as Wine sees them (Z:\...\, each
# ending in "\").
#
#   tests/windows/compare_with_linux.sh [LINUX_BUILD] [WINDOWS_BUILD]
#
# LINUX_BUILD holds tools/orvane-sample and src/programs/orvane2pellux-cli (default build),
# WINDOWS_BUILD src/programs/orvane2pellux-cli.exe, i686 or x86_64 (default build-win64).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-win64}")
wine="$root/tests/windows/wine.sh"
seed=${SEED:-7}

# A Japanese folder name: the arguments and paths carry code page 932 text.
work=$(mktemp -d "${TMPDIR:-/tmp}/o2p-比較-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# A Linux path as the Windows program sees it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Replaces each typed folder text (UTF-8; the log holds it in code page 932) of a log
# with a name, so the logs of the two programs can be compared: from_1 to_1 from_2 to_2
# ... on stdin to stdout.
normalize() {
  FROM_TO="$(printf '%s\n' "$@" | iconv -f UTF-8 -t CP932)" perl -0777 -pe '
    BEGIN { @p = split /\n/, $ENV{FROM_TO}; }
    for (my $i = 0; $i < @p; $i += 2) { my ($f, $t) = ($p[$i], $p[$i + 1]); s/\Q$f\E/$t/g; }'
}

# Compares two board files (99 records of 204 bytes). A board without entries gets the
# moment of the run as its last date (the 8-byte date-time at 64), so that field may
# differ by the seconds between the two runs; everything else must be the same.
same_board_file() {
  perl -e '
    local $/; open(A, "<", $ARGV[0]) or die; open(B, "<", $ARGV[1]) or die;
    binmode A; binmode B; my ($a, $b) = (<A>, <B>);
    exit 1 if length($a) != length($b);
    for (my $r = 0; $r * 204 < length($a); ++$r) {
      my ($da, $db) = map { unpack("d<", substr($_, $r * 204 + 64, 8)) } ($a, $b);
      next if $da == $db || abs($da - $db) > 10 / (24 * 60);  # ten minutes
      substr($b, $r * 204 + 64, 8) = substr($a, $r * 204 + 64, 8);
    }
    exit($a eq $b ? 0 : 1);' "$1" "$2"
}

failures=0
for variant in standard extended; do
  extra=()
  [ "$variant" = extended ] && extra=(--extended-ids)
  sample="$work/$variant/sample"
  "$linux/tools/orvane-sample" --size small --seed "$seed" --out "$sample" "${extra[@]}" >/dev/null
  for side in linux windows; do
    mkdir -p "$work/$variant/$side/target"
    cp -r "$sample/home" "$work/$variant/$side/home"
  done

  l="$work/$variant/linux"
  status_linux=0
  "$linux/src/programs/orvane2pellux-cli" --home "$l/home/" --target "$l/target/" --members \
    --messages "$sample/msg/" --files "$sample/files/" --raw-log "${extra[@]}" \
    >"$l/log" 2>"$l/err" || status_linux=$?

  w="$work/$variant/windows"
  status_windows=0
  "$wine" "$windows/wine" "$windows/src/programs/orvane2pellux-cli.exe" --home "$(winpath "$w/home/")" \
    --target "$(winpath "$w/target/")" --members --messages "$(winpath "$sample/msg/")" \
    --files "$(winpath "$sample/files/")" --raw-log "${extra[@]}" >"$w/log" 2>"$w/err" || status_windows=$?

  normalize "$l/home/" "<home>" "$l/target/" "<target>" "$sample/msg/" "<msg>" "$sample/files/" "<files>" \
    <"$l/log" >"$l/log.cmp"
  normalize "$(winpath "$w/home/")" "<home>" "$(winpath "$w/target/")" "<target>" \
    "$(winpath "$sample/msg/")" "<msg>" "$(winpath "$sample/files/")" "<files>" <"$w/log" >"$w/log.cmp"

  echo "== $variant member records: exit codes linux $status_linux, windows $status_windows;" \
    "$(find "$l/target" -type f | wc -l) target files, $(wc -l <"$l/log") log lines"
  problems=()
  # 4: completed, with the upload the sample lacks on purpose reported.
  [ "$status_linux" = 0 ] || [ "$status_linux" = 4 ] || problems+=("the Linux run failed: $(cat "$l/err")")
  [ "$status_linux" = "$status_windows" ] || problems+=("exit codes differ: $(cat "$w/err")")
  # The journals name each system's own paths; what they restore is tested on each.
  diff -r -x Boards.Dat -x FBoards.Dat -x .orvane2pellux "$l/target" "$w/target" >"$work/diff" 2>&1 ||
    problems+=("target trees differ: $(head -20 "$work/diff")")
  for board_file in Boards.Dat FBoards.Dat; do
    same_board_file "$l/target/$board_file" "$w/target/$board_file" || problems+=("$board_file differs")
  done
  diff -r "$l/home" "$w/home" >"$work/diff" 2>&1 || problems+=("homes (notes) differ: $(head -20 "$work/diff")")
  cmp "$l/log.cmp" "$w/log.cmp" >/dev/null ||
    problems+=("logs differ: $(diff <(iconv -f CP932 -t UTF-8 "$l/log.cmp" 2>/dev/null || cat "$l/log.cmp") \
      <(iconv -f CP932 -t UTF-8 "$w/log.cmp" 2>/dev/null || cat "$w/log.cmp") | head -20)")
  if [ ${#problems[@]} -gt 0 ]; then
    printf '  %s\n' "${problems[@]}"
    failures=$((failures + 1))
  else
    echo "  same bytes, same log"
  fi
done
# The options and exit codes: usage, bad usage, an error that ends the run, a folder
# failure answered with abort. Usage texts must be the same bytes (the help but for the
# exit codes of a stopped run, which differ: Windows has no termination request); an
# error names the system's own reason, so only its exit code is compared.
# Each program its own folders: a journal binds itself to its folder as its system
# names it, so the other system's run there would be refused.
mkdir -p "$work/options-linux/existing/MES" "$work/options-windows/existing/MES"
while IFS='|' read -r name compare args; do
  # In English on both: the Wine prefix speaks Japanese, the shell may not.
  read -r -a linux_args <<<"--lang en ${args//@/$work/options-linux/}"
  read -r -a windows_args <<<"--lang en ${args//@/$(winpath "$work/options-windows/")}"
  status_linux=0
  status_windows=0
  "$linux/src/programs/orvane2pellux-cli" "${linux_args[@]}" >"$work/out.l" 2>"$work/err.l" || status_linux=$?
  "$wine" "$windows/wine" "$windows/src/programs/orvane2pellux-cli.exe" "${windows_args[@]}" >"$work/out.w" \
    2>"$work/err.w" || status_windows=$?
  result="exit $status_linux"
  if [ "$status_linux" != "$status_windows" ]; then
    result="exit codes differ: linux $status_linux, windows $status_windows"
  elif [ "$compare" = output ] && ! { cmp -s "$work/out.l" "$work/out.w" && cmp -s "$work/err.l" "$work/err.w"; }; then
    result="outputs differ"
  elif [ "$compare" = help ] && ! { cmp -s <(grep -v '^  143 ' "$work/out.l") \
    "$work/out.w" && cmp -s "$work/err.l" "$work/err.w"; }; then
    result="outputs differ beyond the exit codes of a stopped run"
  elif [ "$compare" = help ] && grep -q 143 "$work/out.w"; then
    result="the Windows help lists exit code 143, which Windows cannot give"
  fi
  echo "== $name: $result"
  case "$result" in "exit "[0-9]*) ;; *) failures=$((failures + 1)) ;; esac
done <<'CASES'
help|help|--help
bad usage|output|--members --bogus
missing target folder|code|--target @missing\ --members
folder failure refused|code|--target @existing\ --messages @ --on-folder-failure abort --no-checks --force
missing target folder, unchecked|code|--target @missing\ --members --no-checks
CASES
[ "$failures" = 0 ]
