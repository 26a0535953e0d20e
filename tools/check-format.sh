#!/usr/bin/env bash
# Checks that the C++ sources of src/, tests/, tools/ and bench/ are laid out as the
# committed .clang-format says (clang-format 14, Debian 12's); prints each difference and
# exits non-zero when there is one. With --fix, lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh format
mapfile -t files < <(git ls-files 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'tools/*.cc' 'tools/*.h' \
  'bench/*.cc' 'bench/*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
