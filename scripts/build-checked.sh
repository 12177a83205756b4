#!/usr/bin/env bash
# Configures and builds the checked build: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer instrumentation, tests and fuzz targets, in
# CHECKED_DIR (build-asan). Extra arguments go to the build tool (e.g. a target).
set -euo pipefail
cd "$(dirname "$0")/.."
CHECKED_DIR=${CHECKED_DIR:-build-asan}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Debug keeps the assertions; the checked build sets its own optimisation.
cmake -S . -B "$CHECKED_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$CHECKED_DIR" -j "$(nproc)" "$@"
