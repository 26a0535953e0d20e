#!/usr/bin/env bash
# Builds the converter and runs every test. BUILD_DIR and CXX may be set; extra
# arguments go to cmake (e.g. -DORVANE_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
