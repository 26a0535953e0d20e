#!/usr/bin/env bash
# Builds the release programs, the man page and the bash completion and packs them as a
# Debian package: dist/orvane2pellux_<version>_amd64.deb. Install it with
#   apt install ./dist/orvane2pellux_*.deb
# It holds /usr/bin/orvane2pellux-cli, /usr/bin/orvane2pellux (the window's launcher),
# the man page orvane2pellux-cli(1) and the completion. WITH_WINDOW=0: the command line
# only (no Qt). BUILD_DIR, JOBS as for tools/demo.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-package}
with_window=${WITH_WINDOW:-1}

parts=(package)
qt=OFF
if [ "$with_window" = 1 ]; then parts+=(window); qt=ON; fi
tools/install-deps.sh "${parts[@]}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_WITH_QT=$qt -DORVANE_TESTS=OFF >/dev/null
ninja -C "$build" ${JOBS:+-j"$JOBS"}
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mkdir -p "$root/dist"
for deb in "$build"/cpack/*.deb; do
  cp "$deb" "$root/dist/"
  echo "dist/$(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Architecture Depends | sed 's/^/  /'
done
