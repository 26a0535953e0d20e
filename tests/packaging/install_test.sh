#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: the programs in bin/, the man page
# and the completion where man and bash look, and the installed programs run.
#   install_test.sh BUILD_DIR WITH_WINDOW(ON|OFF)
set -euo pipefail
build=$1
with_window=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
files=(bin/orvane2pellux-cli share/man/man1/orvane2pellux-cli.1 share/bash-completion/completions/orvane2pellux-cli)
[ "$with_window" = ON ] && files+=(bin/orvane2pellux lib/orvane2pellux/orvane2pellux)
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; fail=1; }
done
"$prefix/bin/orvane2pellux-cli" --version | grep -q '^orvane2pellux-cli ' || { echo "the installed program does not run"; fail=1; }
man -l -Tutf8 "$prefix/share/man/man1/orvane2pellux-cli.1" 2>/dev/null | grep -q 'orvane2pellux-cli' ||
  { echo "man cannot show the page"; fail=1; }
if [ "$with_window" = ON ]; then
  export QT_QPA_PLATFORM=offscreen
  # The launcher starts the window with the current folder as its home: a folder that
  # is gone is refused by the window itself, naming it.
  gone=$prefix/gone
  mkdir "$gone"
  status=0
  out=$(cd "$gone" && rmdir "$gone" && "$prefix/bin/orvane2pellux" 2>&1) || status=$?
  [ "$status" = 2 ] && grep -q -- "no such folder" <<<"$out" ||
    { echo "the launcher did not pass the current folder: $status $out"; fail=1; }
  "$prefix/bin/orvane2pellux" --help | grep -q '^usage: orvane2pellux \[--home DIR\]' ||
    { echo "the installed window does not run"; fail=1; }
fi
[ "$fail" = 0 ] && echo "installed: ${files[*]}"
exit "$fail"
