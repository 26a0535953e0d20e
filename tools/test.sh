#!/usr/bin/env bash
# Builds the converter and runs every test, on a fresh Debian 12 machine as well:
# first installs what is missing (tools/install-deps.sh, which uses sudo when not run as
# root). BUILD_DIR and CXX may be set; extra arguments go to cmake (e.g.
# -DORVANE_SANITIZE=ON, -DORVANE_WITH_QT=OFF); WITH_WINDOW=0 is -DORVANE_WITH_QT=OFF.
# The build holds what the tests use; the benchmark's programs only with
# -DORVANE_WITH_BENCH=ON. A part of the tests alone: ctest -L LABEL (README).
set -euo pipefail
cd "$(dirname "$0")/.."
parts=(tests window)
[ "${WITH_WINDOW:-1}" = 0 ] && set -- "$@" -DORVANE_WITH_QT=OFF
case " $* " in *" -DORVANE_WITH_QT=OFF "*) parts=(tests) ;; esac
case " $* ${CXX:-} " in *" -DORVANE_SANITIZE=ON "* | *clang*) parts+=(sanitize) ;; esac
tools/install-deps.sh "${parts[@]}"
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
