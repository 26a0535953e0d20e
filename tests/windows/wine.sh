#!/usr/bin/env bash
# Runs a Windows program under wine64: wine.sh PREFIX PROGRAM [ARGS...]
# PREFIX is the Wine prefix folder (the build folder keeps its own); it is created on
# first use. Japanese file names need a ja_JP.UTF-8 locale, which is generated here
# when the system lacks it. The program's exit status is passed on.
set -euo pipefail
prefix="$1"
shift
export WINELOADER=/usr/lib/wine/wine64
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
      "$WINELOADER" wineboot --init >/dev/null 2>&1
      "$WINESERVER" -w
    fi
  ) 9>"$prefix.lock"
fi

exec "$WINELOADER" "$@"
