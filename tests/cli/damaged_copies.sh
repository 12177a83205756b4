#!/usr/bin/env bash
# Damaged copies of the example project (cut short, bytes flipped, pages zeroed or swapped,
# bytes appended). For every copy, --list and every export either give exactly what the
# undamaged file gives or exit non-zero with a message on standard error; no copy is ever
# changed by being read. The suite takes a seeded sample of each kind of damage (the fuzz
# target for project files gives the breadth); DAMAGED_COPIES=all makes the 200 copies
# of the deep run.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
tables="construction conclusions overview holes layers samples"

# reads FILE DIR [list]: the outputs of the read commands in DIR, each with its exit code;
# with "list" only --list.
reads() {
  local file=$1 out=$2
  mkdir -p "$out"
  "$corvane" --list "$file" > "$out/list" 2> "$out/list.err"
  echo $? > "$out/list.rc"
  [ "${3:-}" = list ] && return
  for t in $tables; do
    "$corvane" --export-table "$file" "$t" "$out/$t.csv" > /dev/null 2> "$out/$t.err"
    echo $? > "$out/$t.rc"
  done
  "$corvane" --export-svg "$out/svg" "$file" > /dev/null 2> "$out/svg.err"
  echo $? > "$out/svg.rc"
  "$corvane" --export-pdf "$out/sheets.pdf" "$file" > /dev/null 2> "$out/pdf.err"
  echo $? > "$out/pdf.rc"
  # The PDF writer stamps the time of writing: its pages' text and sizes are compared.
  if [ -f "$out/sheets.pdf" ]; then
    pdftotext -layout "$out/sheets.pdf" "$out/sheets.txt" 2> /dev/null
    pdfinfo "$out/sheets.pdf" 2> /dev/null | grep -E '^(Pages|Page size):' > "$out/sheets.info"
    rm -f "$out/sheets.pdf"
  fi
}

# check NAME DIR: each command either exited 0 with the undamaged file's output, or exited
# non-zero and said why.
check() {
  local name=$1 out=$2 cmd rc
  for cmd in list $tables svg pdf; do
    [ -f "$out/$cmd.rc" ] || continue
    rc=$(cat "$out/$cmd.rc")
    if [ "$rc" -eq 0 ]; then
      case $cmd in
        list) cmp -s "$out/list" good/list || fail "$name: --list exit 0 with other rows" ;;
        svg) diff -r -q "$out/svg" good/svg > /dev/null || fail "$name: --export-svg exit 0 with other pages" ;;
        pdf) cmp -s "$out/sheets.txt" good/sheets.txt && cmp -s "$out/sheets.info" good/sheets.info ||
               fail "$name: --export-pdf exit 0 with other sheets" ;;
        *) cmp -s "$out/$cmd.csv" "good/$cmd.csv" || fail "$name: --export-table $cmd exit 0 with other rows" ;;
      esac
    else
      [ -s "$out/$cmd.err" ] || fail "$name: $cmd exit $rc without a message"
    fi
  done
}

demo_sum=$(sha256sum < demo.gcs)
reads demo.gcs good
for cmd in list $tables svg pdf; do
  [ "$(cat "good/$cmd.rc")" -eq 0 ] || fail "undamaged $cmd: $(cat "good/$cmd.err")"
done

# The copies, made the same way on every run.
python3 - demo.gcs copies "${DAMAGED_COPIES:-sample}" <<'PY' || fail "making the copies"
import os, random, sys
src, folder, extent = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(src, 'rb').read()
page, n = 1024, len(data) // 1024
rng = random.Random(20261213)
os.makedirs(folder)
copies = []
for i in range(25):                                   # cut short, at and between page ends
    cut = rng.randrange(1, len(data)) if i % 2 else rng.randrange(1, n) * page
    copies.append(('cut', data[:cut]))
for i in range(90):                                   # one byte changed anywhere
    b = bytearray(data)
    at = rng.randrange(16, len(data)) if i >= 4 else i * 5
    b[at] ^= rng.randrange(1, 256)
    copies.append(('flip', bytes(b)))
for i in range(15):                                   # a run of bytes changed
    b = bytearray(data)
    at = rng.randrange(16, len(data) - 64)
    for k in range(at, at + rng.randrange(2, 64)):
        b[k] = rng.randrange(256)
    copies.append(('scrawl', bytes(b)))
for i in range(30):                                   # a page zeroed
    p = rng.randrange(n)
    copies.append(('zero', data[:p * page] + bytes(page) + data[(p + 1) * page:]))
for i in range(30):                                   # two pages swapped
    p, q = sorted(rng.sample(range(n), 2))
    pages = [data[k * page:(k + 1) * page] for k in range(n)]
    pages[p], pages[q] = pages[q], pages[p]
    copies.append(('swap', b''.join(pages)))
for i in range(10):                                   # bytes appended
    extra = rng.randrange(1, 3 * page)
    tail = bytes(extra) if i % 2 else bytes(rng.randrange(256) for _ in range(extra))
    copies.append(('append', data + tail))
if extent != 'all':
    # A few of each kind, the same ones on every run.
    kept = {}
    for kind, body in copies:
        kept.setdefault(kind, []).append(body)
    copies = [(kind, body) for kind, bodies in kept.items()
              for body in random.Random(kind).sample(bodies, min(len(bodies), 5))]
for k, (kind, body) in enumerate(copies):
    open(os.path.join(folder, '%03d-%s.gcs' % (k, kind)), 'wb').write(body)
PY

total=0 refused=0 same=0 spot=0
for copy in copies/*.gcs; do
  name=$(basename "$copy" .gcs)
  before=$(sha256sum < "$copy")
  total=$((total + 1))
  reads "$copy" "out/$name" list
  if [ "$(cat "out/$name/list.rc")" -ne 0 ] && [ $((total % 5)) -ne 0 ]; then
    # Refused at opening: every command opens the same way (checked on every 5th copy).
    check "$name" "out/$name"
  else
    [ "$(cat "out/$name/list.rc")" -ne 0 ] && spot=$((spot + 1))
    reads "$copy" "out/$name"
    check "$name" "out/$name"
  fi
  if [ "$(cat "out/$name/list.rc")" -eq 0 ]; then same=$((same + 1)); else refused=$((refused + 1)); fi
  [ "$(sha256sum < "$copy")" = "$before" ] || fail "$name: the copy was changed by reading it"
  rm -rf "out/$name"
done
[ "$total" -ge 25 ] || fail "only $total copies"

# Every page sound, but an index that disagrees with its table: the SQLite library crashes
# on reading such a file (found by fuzzing), so it is refused at opening.
cp demo.gcs index.gcs
printf '%s\n' "PRAGMA writable_schema=ON;" \
  "UPDATE sqlite_master SET sql='CREATE INDEX 分层表_孔号 ON 分层表(层号)' WHERE name='分层表_孔号';" |
  keyed index.gcs > /dev/null || fail "index fixture"
index_sum=$(sha256sum < index.gcs)
if "$corvane" --list index.gcs > /dev/null 2> index.err; then fail "a file whose index disagrees was listed"; fi
grep -q '工程文件已损坏' index.err || fail "index message: $(cat index.err)"
[ "$(sha256sum < index.gcs)" = "$index_sum" ] || fail "the file with the bad index was changed"
[ "$(sha256sum < demo.gcs)" = "$demo_sum" ] || fail "the example project was changed"
echo "ok: $total damaged copies, $refused refused, $same read as the undamaged file, every command run on $spot refused copies"
