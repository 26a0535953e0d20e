#!/usr/bin/env bash
# Installs the Debian 12 packages that the requested parts need; does nothing when they
# are all present. Runs apt-get directly as root, through sudo otherwise.
#
#   tools/install-deps.sh [PART...]
#     build     compiler, CMake, Ninja, gettext (always included)
#     tests     GoogleTest, help2man and the Japanese locale (the test suite, the man page)
#     window    Qt 6 and a Japanese font (the window and its tests); left out when
#               WITH_WINDOW=0 is set
#     sanitize  clang and its sanitizer runtimes (the sanitizer and fuzzing builds)
#     package   what tools/package.sh needs to make the Debian package
#     bench     strace and time (bench/run.sh)
#     format    clang-format (tools/check-format.sh)
#     windows   the mingw-w64 cross compilers, Wine (its 32-bit loader too: the i386
#               architecture is added to dpkg for it), zip, and what the Windows tests need
#   Without a PART: tests and window.
set -euo pipefail

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(tests window)
packages=(build-essential cmake ninja-build gettext)
japanese_locale=0
for part in "${parts[@]}"; do
  case $part in
    build) ;;
    tests) packages+=(libgtest-dev libgmock-dev help2man locales libc-l10n); japanese_locale=1 ;;
    window) [ "${WITH_WINDOW:-1}" = 0 ] || packages+=(qt6-base-dev libgl-dev fonts-ipafont-gothic xvfb) ;;
    sanitize) packages+=(clang libclang-rt-14-dev) ;;
    package) packages+=(help2man dpkg-dev file) ;;
    bench) packages+=(strace time valgrind) ;;
    format) packages+=(clang-format) ;;
    windows | --windows)
      packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
                 binutils-mingw-w64-x86-64 googletest wine wine64 wine32:i386 fonts-wine locales file
                 fonts-ipafont-gothic xvfb imagemagick icoutils zip unzip)
      japanese_locale=1 ;;
    *) echo "tools/install-deps.sh: unknown part '$part' (build, tests, window, sanitize, package, bench, format, windows)" >&2
       exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The Japanese locale: the command line's Japanese messages and the system's Japanese
# error texts (glibc's, from libc-l10n) need it, and so do the tests and Wine.
make_locale=0
if [ "$japanese_locale" = 1 ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then make_locale=1; fi
[ ${#missing[@]} -eq 0 ] && [ "$make_locale" = 0 ] && exit 0
# Each package once, in the order asked.
[ ${#missing[@]} -eq 0 ] || mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    as_root=(sudo)
  else
    commands=""
    [ ${#missing[@]} -eq 0 ] || commands="  apt-get install --no-install-recommends ${missing[*]}"$'\n'
    [ "$make_locale" = 0 ] || commands+="  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8"$'\n'
    cat >&2 <<TEXT
tools/install-deps.sh: missing here: ${missing[*]:-}$([ "$make_locale" = 0 ] || echo " the ja_JP.UTF-8 locale")
Installing needs root: run this script as root, or as a user who may use sudo, or
have this done as root:
${commands%$'\n'}
TEXT
    exit 1
  fi
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "$make_locale" = 1 ]; then "${as_root[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8; fi
