#!/usr/bin/env bash
# The Windows tests: the x86_64 test programs under wine64 (ctest), then the Windows
# command line against the Linux one on the sample data, then its Japanese messages. Expects tools/windows.sh to
# have configured the x86_64 build and tools/test.sh to have built the Linux programs.
#
#   tests/windows/run_tests.sh [LINUX_BUILD] [WINDOWS_BUILD]   (defaults: build build-win64)
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${1:-build}
windows=${2:-build-win64}
ninja -C "$windows" ${JOBS:+-j"$JOBS"}
# The wine prefix is made once, before the tests start side by side.
tests/windows/wine.sh "$(realpath "$windows")/wine" cmd /c exit
ctest --test-dir "$windows" --output-on-failure -j"$(nproc)"
tests/windows/compare_with_linux.sh "$linux" "$windows"
tests/windows/language_test.sh "$linux" "$windows"
