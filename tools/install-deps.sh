#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the converter
# need; does nothing when they are all present. With --windows: what the Windows build
# and its tests under wine64 need instead (tools/windows.sh).
set -euo pipefail
if [ "${1:-}" = --windows ]; then
  packages=(cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
            binutils-mingw-w64-x86-64 googletest wine64 fonts-wine locales file fonts-ipafont-gothic xvfb
            imagemagick gettext)
else
  packages=(build-essential cmake ninja-build clang libclang-rt-14-dev libgtest-dev libgmock-dev
            qt6-base-dev libgl-dev fonts-ipafont-gothic xvfb strace valgrind time gettext locales libc-l10n)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Japanese locale: the command line's Japanese messages and the system's Japanese
# error texts (glibc's, from libc-l10n) need it, and so do the tests and Wine.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
