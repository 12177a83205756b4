#!/usr/bin/env bash
# Installs what is missing, builds and starts Corvane. An argument is the project to open.
# Without an argument the example project is created (once) in the user's data folder and
# opened; without a display its logs are written as PNG pictures instead.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_DIR=$BUILD_DIR scripts/build.sh
corvane="$BUILD_DIR/bin/corvane"

if [ $# -gt 0 ]; then
  exec "$corvane" "$@"
fi

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/corvane"
demo="$data_dir/demo.gcs"
mkdir -p "$data_dir"
if [ ! -e "$demo" ]; then
  "$corvane" --make-demo "$demo"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  pictures="$data_dir/demo-png"
  rm -rf "$pictures"
  QT_QPA_PLATFORM=offscreen "$corvane" --export-png "$pictures" "$demo" >/dev/null
  echo "No display: the logs of $demo are written as PNG pictures to"
  echo "  $pictures"
  exit 0
fi
exec "$corvane" "$demo"
