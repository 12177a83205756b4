#!/usr/bin/env bash
# run_unprivileged.sh PROGRAM FILTER: runs the GoogleTest cases FILTER of PROGRAM as an
# ordinary user. Cases about file modes skip under the superuser, who reads and writes
# whatever the modes say; CI runs as root, so here they run as nobody (setpriv) and must
# not skip. Run by an ordinary user, the program runs as it is.
set -euo pipefail
program=$1 filter=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 0777 "$scratch"
run=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv missing (util-linux)"; exit 1; }
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
out=$(env TMPDIR="$scratch" HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
        XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch" \
        "${run[@]}" "$program" --gtest_filter="$filter" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
if grep -q '\[  SKIPPED \]' <<< "$out"; then echo "a case skipped as an ordinary user"; exit 1; fi
grep -q '\[  PASSED  \] [1-9]' <<< "$out" || { echo "no case ran"; exit 1; }
