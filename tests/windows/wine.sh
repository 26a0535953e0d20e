#!/usr/bin/env bash
# Runs a Windows program under Wine: wine.sh PREFIX PROGRAM [ARGS...]
# PREFIX is the Wine prefix folder (the build folder keeps its own); it is created on
# first use (a 64-bit prefix, which runs 32-bit programs too). A 32-bit program file
# (PE32) is started by Wine's 32-bit loader, anything else (a 64-bit program, cmd) by
# wine64. Japanese file names need a ja_JP.UTF-8 locale, which is generated here when
# the system lacks it. The program's exit status is passed on.
set -euo pipefail
prefix="$1"
shift
export WINELOADER=/usr/lib/wine/wine64
# The optional header's magic: 0x10b for PE32, 0x20b for PE32+.
if [ -f "${1:-}" ]; then
  pe=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  if [ -n "$pe" ] && [ "$(od -An -t x2 -j $((pe + 24)) -N 2 "$1" 2>/dev/null | tr -d ' ')" = 010b ]; then
    WINELOADER=/usr/lib/wine/wine
  fi
fi
boot_loader=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export LANG=ja_JP.UTF-8
unset LC_ALL LC_CTYPE

if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  (
    flock 9
    locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' ||
      $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 >&2 ||
      echo "wine.sh: could not generate the ja_JP.UTF-8 locale" >&2
  ) 9>/tmp/orvane-localedef.lock
fi

mkdir -p "$prefix"
if [ ! -f "$prefix/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$boot_loader" wineboot --init >/dev/null 2>&1
      "$WINESERVER" -w
    fi
  ) 9>"$prefix.lock"
fi

exec "$WINELOADER" "$@"
