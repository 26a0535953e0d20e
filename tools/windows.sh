#!/usr/bin/env bash
# Builds the Windows programs on Debian 12 with the mingw-w64 cross compilers: the
# deliverable 32-bit orvane2pellux.exe (the window) and orvane2pellux-cli.exe into
# dist/windows/, and their 64-bit twins (what the tests run under wine64) into
# dist/windows-x64/. Installs what it needs first (only what is missing). Checks that
# each program is the kind of executable it should be and imports only DLLs that come
# with Windows. Then packs the release archive an operator is handed,
# dist/orvane2pellux-<version>-windows-x86.zip: the two 32-bit programs, the readmes in
# Japanese and English (UTF-8 with a byte-order mark and CRLF, as Notepad opens them)
# and the licence.
#
#   tools/windows.sh            build both architectures
#   JOBS=2 tools/windows.sh     fewer compile jobs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-deps.sh --windows

# DLLs that every Windows has; anything else would have to travel with the programs.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|advapi32|ole32|oleaut32|uxtheme|msvcrt|shlwapi'
system_dlls+='|version|ws2_32)\.dll$'

failures=0
check() {  # check EXE KIND ("GUI" or "console") ARCH ("Intel 80386" or "x86-64") OBJDUMP
  local exe=$1 kind=$2 arch=$3 objdump=$4 what
  what=$(file -b "$exe")
  case "$what" in
    "PE32 executable ($kind) $arch"* | "PE32+ executable ($kind) $arch"*) ;;
    *) echo "  $exe: expected a ($kind) $arch executable, file says: $what"; failures=$((failures + 1)) ;;
  esac
  local dll foreign=()
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls" || foreign+=("$dll")
  done < <("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  if [ ${#foreign[@]} -gt 0 ]; then
    echo "  $exe imports DLLs that are not part of Windows: ${foreign[*]}"
    failures=$((failures + 1))
  fi
  printf '  %-40s %s; imports %s\n' "$exe" "$what" \
    "$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
}

build_arch() {  # build_arch TRIPLET-TOOLCHAIN BUILD_DIR DIST_DIR ARCH
  local toolchain=$1 build=$2 dist=$3 arch=$4 triplet
  triplet=$(sed -n 's/^set(ORVANE_MINGW_TRIPLET \(.*\))$/\1/p' "cmake/toolchain-mingw-$toolchain.cmake")
  echo "== $triplet: building in $build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$toolchain.cmake" >/dev/null
  local targets=(orvane2pellux-cli)
  # The window is built where the sources hold it.
  # (the listing is read whole: grep -q would stop ninja mid-way, which pipefail counts as failure)
  local all_targets
  all_targets=$(ninja -C "$build" -t targets all)
  if grep -q '^orvane2pellux: phony' <<<"$all_targets"; then targets+=(orvane2pellux); fi
  ninja -C "$build" ${JOBS:+-j"$JOBS"} "${targets[@]}"
  mkdir -p "$dist"
  for t in "${targets[@]}"; do
    "$triplet-strip" -o "$dist/$t.exe" "$(find "$build/src" -name "$t.exe" | head -1)"
  done
  echo "== $dist"
  check "$dist/orvane2pellux-cli.exe" console "$arch" "$triplet-objdump"
  if [ -f "$dist/orvane2pellux.exe" ]; then
    check "$dist/orvane2pellux.exe" GUI "$arch" "$triplet-objdump"
  else
    echo "  (no window in these sources: orvane2pellux.exe not built)"
  fi
}

build_arch i686 "${BUILD_WIN32:-build-win32}" dist/windows "Intel 80386"
build_arch x86_64 "${BUILD_WIN64:-build-win64}" dist/windows-x64 x86-64
[ "$failures" = 0 ]

# The release archive. The version is the one the build made from CMakeLists.txt.
version=$(sed -n 's/^#define ORVANE_VERSION_TEXT "\(.*\)"$/\1/p' "${BUILD_WIN32:-build-win32}/generated/orvane_version.h")
zip_file="dist/orvane2pellux-$version-windows-x86.zip"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
as_windows_text() {  # UTF-8 with a byte-order mark, CRLF line ends
  printf '\xef\xbb\xbf'
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1"
}
as_windows_text tools/release/readme-ja.txt >"$stage/README-ja.txt"
as_windows_text tools/release/readme-en.txt >"$stage/README-en.txt"
as_windows_text LICENSE >"$stage/LICENSE.txt"
cp dist/windows/orvane2pellux.exe dist/windows/orvane2pellux-cli.exe "$stage/"
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$root/$zip_file" orvane2pellux.exe orvane2pellux-cli.exe README-ja.txt README-en.txt \
  LICENSE.txt)
echo "== $zip_file"
tests/windows/release_zip_check.sh "$zip_file" "$version"
