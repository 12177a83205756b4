# Sourced first by every command-line test with the program as its argument. It gives the
# program's absolute path, the test's own folder, a scratch folder that is removed when the
# test ends (and is the working folder), `fail`, the Debian interpreter where
# scripts/setup.sh installs the readers, and `keyed FILE [KEY]`, which runs the SQL on
# standard input against a project through the sqlcipher shell with the program's cipher
# settings and key.
set -u
corvane=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
python=/usr/bin/python3
keyed() {
  local key=${2:-${CORVANE_PROJECT_KEY:-Corvane-GCS-2.1}}
  { printf '%s\n' "PRAGMA key='$key';" "PRAGMA cipher_compatibility = 3;" \
      "PRAGMA cipher_page_size = 1024;" "PRAGMA kdf_iter = 64000;"; cat; } | sqlcipher "$1"
}
cd "$work" || exit 1
