#!/usr/bin/env bash
# Installs what is missing, builds with every core and runs every test; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang, in its own folder, with the
# fuzz targets) and runs every test there too, each fuzz target for a short run.
#   BUILD_DIR=...      the plain build folder (build)
#   CHECKED_DIR=...    the checked build folder (build-asan)
#   CHECKED=0          skip the checked build (for a quick run while working)
# Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_DIR=$BUILD_DIR scripts/build.sh
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")

if [ "${CHECKED:-1}" = 0 ]; then exit 0; fi
CHECKED_DIR=${CHECKED_DIR:-build-asan}
CHECKED_DIR=$CHECKED_DIR scripts/build-checked.sh
cd "$CHECKED_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
