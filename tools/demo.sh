#!/usr/bin/env bash
# The converter end to end on a fresh Debian 12 machine: installs what the build needs
# (only what is missing), builds the release programs, writes a small sample of the old
# host's data into ./sample (afresh each time) and converts it into ./sample/pellux with
# orvane2pellux-cli, printing the log and then what landed in the target folder.
#
#   tools/demo.sh              everything, the window included
#   WITH_WINDOW=0 tools/demo.sh   without Qt: the command line only
#   SEED=5 tools/demo.sh       another sample
#   BUILD_DIR=... JOBS=2 tools/demo.sh   another build folder, fewer compile jobs
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-release}
sample=$root/sample
with_window=${WITH_WINDOW:-1}
seed=${SEED:-1}

say() { printf '\n== %s\n' "$*"; }

# ---- what the build needs
packages=(cmake ninja-build g++ libgtest-dev)
if [ "$with_window" = 1 ]; then packages+=(qt6-base-dev fonts-ipafont-gothic); fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  say "Installing ${missing[*]}"
  if ! command -v apt-get >/dev/null; then
    echo "demo.sh: please install ${missing[*]} (no apt-get here)" >&2
    exit 1
  fi
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "demo.sh: run as root or install sudo, to install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ---- build
say "Building (release) in $build"
qt=OFF
targets=(orvane-sample orvane2pellux-cli)
if [ "$with_window" = 1 ]; then qt=ON; targets+=(orvane2pellux); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_WITH_QT=$qt >/dev/null
ninja -C "$build" ${JOBS:+-j"$JOBS"} "${targets[@]}"

# ---- sample data
say "Writing the sample data (seed $seed) into $sample"
rm -rf "$sample"
"$build/tools/orvane-sample" --size small --seed "$seed" --out "$sample"
mkdir "$sample/pellux"

# ---- conversion
say "Converting: orvane2pellux-cli --home sample/home --target sample/pellux --members --messages sample/msg --files sample/files"
status=0
"$build/src/app/orvane2pellux-cli" --home sample/home --target sample/pellux \
  --members --messages sample/msg --files sample/files | tee "$sample/convert.log" || status=$?
say "orvane2pellux-cli ended with exit code $status (log kept in sample/convert.log)"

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
