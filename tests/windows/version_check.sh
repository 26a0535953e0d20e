#!/usr/bin/env bash
# One version everywhere: what the command line's --version says (run under Wine), the
# version resource of each Windows program (its numbers and its FileVersion and
# ProductVersion texts) and the README's "Version X.Y.Z" line must agree.
#
#   tests/windows/version_check.sh README WINE_PREFIX CLI_EXE [OTHER_EXE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readme=$1
prefix=$(realpath -m "$2")
cli=$3
shift 2
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

said=$("$here/wine.sh" "$prefix" "$cli" --version | tr -d '\r')
version=${said#orvane2pellux-cli }
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$said', not 'orvane2pellux-cli X.Y.Z'"
echo "--version: $version"

in_readme=$(sed -n 's/^Version \([0-9][0-9.]*\)\b.*/\1/p' "$readme" | head -1)
[ "$in_readme" = "$version" ] || fail "the README says version '$in_readme', --version '$version'"

for exe in "$@"; do
  resource=$(mktemp)
  wrestool -x --raw --type=16 "$exe" >"$resource" 2>/dev/null || true
  # The fixed block's numbers (after its signature FEEF04BD) and the two texts.
  found=$(perl -e '
    local $/; open(my $f, "<:raw", $ARGV[0]) or die; my $r = <$f>;
    my $at = index($r, pack("V", 0xFEEF04BD));
    exit 1 if $at < 0;
    my ($ms, $ls) = unpack("V V", substr($r, $at + 8, 8));
    my @out = (sprintf("%d.%d.%d.%d", $ms >> 16, $ms & 0xFFFF, $ls >> 16, $ls & 0xFFFF));
    for my $key ("FileVersion", "ProductVersion") {
      my $k = join("", map { "$_\0" } split //, $key) . "\0\0";
      $r =~ /\Q$k\E(?:\0\0)*((?:[^\0]\0)*)\0\0/ or exit 1;
      (my $v = $1) =~ s/\0//g;
      push @out, $v;
    }
    print join(" ", @out), "\n";' "$resource") || found=""
  rm -f "$resource"
  echo "${exe##*/}: $found"
  [ "$found" = "$version.0 $version $version" ] ||
    fail "${exe##*/}: the version resource says '$found', expected '$version.0 $version $version'"
done
[ "$failures" = 0 ]
