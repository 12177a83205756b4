#!/usr/bin/env bash
# Installs what is missing and builds the program with its tests and benchmarks, with every
# core, in BUILD_DIR (build). run.sh and test.sh start with it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
# ccache, when present, only saves time; nothing depends on it.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
