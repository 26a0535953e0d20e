#!/usr/bin/env bash
# Installs the Debian 12 packages that the requested parts need; does nothing when they
# are all present. Runs apt-get directly as root, through sudo otherwise.
#
#   tools/install-deps.sh [PART...]
#     build     compiler, CMake, Ninja (always included)
#     tests     GoogleTest and help2man (the test suite, the man page)
#     window    Qt 6 and a Japanese font (the window and its tests); left out when
#               WITH_WINDOW=0 is set
#     sanitize  clang and its sanitizer runtimes (the sanitizer and fuzzing builds)
#     package   what tools/package.sh needs to make the Debian package
#     bench     strace and time (bench/run.sh)
#     windows   the mingw-w64 cross compilers, Wine and what the Windows tests need
#   Without a PART: tests and window.
set -euo pipefail

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(tests window)
packages=(build-essential cmake ninja-build)
for part in "${parts[@]}"; do
  case $part in
    build) ;;
    tests) packages+=(libgtest-dev libgmock-dev help2man) ;;
    window) [ "${WITH_WINDOW:-1}" = 0 ] || packages+=(qt6-base-dev libgl-dev fonts-ipafont-gothic xvfb) ;;
    sanitize) packages+=(clang libclang-rt-14-dev) ;;
    package) packages+=(help2man dpkg-dev file) ;;
    bench) packages+=(strace time) ;;
    windows | --windows)
      packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
                 binutils-mingw-w64-x86-64 googletest wine64 fonts-wine locales file fonts-ipafont-gothic xvfb
                 imagemagick) ;;
    *) echo "tools/install-deps.sh: unknown part '$part' (build, tests, window, sanitize, package, bench, windows)" >&2
       exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# Each package once, in the order asked.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    as_root=(sudo)
  else
    cat >&2 <<TEXT
tools/install-deps.sh: these Debian packages are missing: ${missing[*]}
Installing them needs root: run this script as root, or as a user who may use sudo,
or have them installed with
  apt-get install --no-install-recommends ${missing[*]}
TEXT
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
