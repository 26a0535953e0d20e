#!/usr/bin/env bash
# The converter end to end on a fresh Debian 12 machine: installs what is missing
# (tools/install-deps.sh), builds the release programs, writes a small sample of the old
# host's data into ./sample (afresh each time) and converts it into ./sample/pellux with
# orvane2pellux-cli, printing the log and then what landed in the target folder.
#
#   tools/demo.sh                        everything, the window included
#   WITH_WINDOW=0 tools/demo.sh          the command line only (Qt is not built)
#   SEED=5 tools/demo.sh                 another sample
#   BUILD_DIR=... JOBS=2 tools/demo.sh   another build folder, fewer compile jobs
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-release}
sample=$root/sample
with_window=${WITH_WINDOW:-1}
seed=${SEED:-1}

say() { printf '\n== %s\n' "$*"; }

# ---- what the build needs (installs only what is missing)
parts=(build)
if [ "$with_window" = 1 ]; then parts+=(window); fi
tools/install-deps.sh "${parts[@]}"

# ---- build
say "Building (release) in $build"
qt=OFF
targets=(orvane-sample orvane2pellux-cli)
if [ "$with_window" = 1 ]; then qt=ON; targets+=(orvane2pellux); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_WITH_QT=$qt -DORVANE_TESTS=OFF >/dev/null
ninja -C "$build" ${JOBS:+-j"$JOBS"} "${targets[@]}"

# ---- sample data
say "Writing the sample data (seed $seed) into $sample"
rm -rf "$sample"
"$build/tools/orvane-sample" --size small --seed "$seed" --out "$sample"
mkdir "$sample/pellux"

# ---- conversion
say "Converting: orvane2pellux-cli --home sample/home --target sample/pellux --members --messages sample/msg --files sample/files"
status=0
"$build/src/programs/orvane2pellux-cli" --home sample/home --target sample/pellux \
  --members --messages sample/msg --files sample/files | tee "$sample/convert.log" || status=$?
say "orvane2pellux-cli ended with exit code $status (log kept in sample/convert.log)"
# 4: the run completed, and its summary lists what did not arrive; the sample holds an
# upload that is missing on purpose.
if [ "$status" = 4 ]; then status=0; fi

# ---- result
say "Result"
tools/target_summary.sh sample/pellux
notes=$(find sample/home -maxdepth 1 -name '*.txt' | sort)
if [ -n "$notes" ]; then
  echo
  echo "Notes written beside IDS.BBS (cut fields, dropped members):"
  while IFS= read -r f; do
    printf '%8s lines  %s\n' "$(awk 'END { print NR }' "$f")" "$f"
  done <<< "$notes"
fi
if [ "$with_window" = 1 ]; then
  echo
  echo "To open the window on the same data: tools/open_window.sh"
fi
exit "$status"
