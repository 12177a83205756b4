#!/usr/bin/env bash
# Builds the Debian package corvane_<version>_<arch>.deb from the build folder (built
# first when needed) and prints its path. The package goes into OUT_DIR (default: the
# build folder's "package" folder).
#   scripts/package.sh [OUT_DIR]         BUILD_DIR=... picks another build folder
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CPackConfig.cmake" ]; then
  scripts/setup.sh
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ -z "${CORVANE_PACKAGE_NO_BUILD:-}" ]; then
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target corvane pattern_store app_icons
fi
out=${1:-$BUILD_DIR/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# CPack keeps its staging tree in the output folder; a private one per run lets two runs
# (the test suite and a user) work at once.
stage=$(mktemp -d "$out/.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$stage" >"$stage/cpack.log" 2>&1) || {
  cat "$stage/cpack.log" >&2
  exit 1
}
deb=$(find "$stage" -maxdepth 1 -name 'corvane_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "package: no .deb was written" >&2; exit 1; }
mv -f "$deb" "$out/"
echo "$out/$(basename "$deb")"
