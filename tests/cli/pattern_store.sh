#!/usr/bin/env bash
# The build delivers the pattern store and the weathering symbols beside the program, and
# the store opens in the sqlcipher shell with the pattern key only.
# Usage: bash pattern_store.sh path/to/corvane
set -euo pipefail
bin_dir=$(cd "$(dirname "$1")" && pwd)
store="$bin_dir/YXHW.DLL"
prog="$bin_dir/$(basename "$1")"
key=${CORVANE_PATTERN_KEY:-Corvane-YXHW-1}
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$store" ] || fail "no YXHW.DLL beside $1"
query() {  # key, sql
  printf "PRAGMA key='%s';\n%s\n" "$1" "$2" | sqlcipher "$store" 2>&1 | grep -v '^ok$' || true
}

got=$(query "$key" "select count(*), min(id), max(id) from 花纹表;")
[ "$got" = "128|1|128" ] || fail "count/min/max: got '$got'"

dups=$(query "$key" "select 岩性定名 from 花纹表 where id <= 128 group by 岩性定名 having count(*) > 1;")
[ -z "$dups" ] || fail "names twice: $dups"

for name in 混凝土 沉渣 素填土 杂填土 冲填土 耕土 淤泥 淤泥质土 黏土 粘土 粉质黏土 粉质粘土 粉土 \
            粉砂 细砂 中砂 粗砂 砾砂 粉细砂 中粗砂 圆砾 角砾 卵石 碎石 漂石 块石 红黏土 残积土 \
            泥岩 砂岩 粉砂岩 泥质粉砂岩 细砂岩 砾岩 页岩 灰岩 石灰岩 白云岩 泥灰岩 花岗岩 片麻岩 \
            片岩 板岩 千枚岩 石英岩 大理岩 玄武岩 安山岩 凝灰岩 闪长岩 辉绿岩 溶洞; do
  n=$(query "$key" "select count(*) from 花纹表 where id <= 128 and 岩性定名 = '$name';")
  [ "$n" = "1" ] || fail "$name appears $n times"
done

# Every delivered picture is a GIF or PNG file.
bad=$(query "$key" "select id from 花纹表 where hex(substr(花纹, 1, 6)) not in ('474946383961', '89504E470D0A');")
[ -z "$bad" ] || fail "rows without a picture header: $bad"

# Another key reads nothing.
wrong=$(query "not-the-key" "select count(*) from 花纹表;")
case "$wrong" in *128*) fail "the store opened with another key" ;; esac
# The file is no plain SQLite database.
[ "$(head -c 15 "$store")" != "SQLite format 3" ] || fail "the store is not encrypted"

for grade in 全风化 强风化 中风化 微风化 未风化; do
  f="$bin_dir/岩性花纹/$grade.gif"
  [ -f "$f" ] || fail "missing $f"
  [ "$(head -c 6 "$f")" = "GIF89a" ] || fail "$f is no GIF"
done
# The documented order is the order of the store.
readme="$(dirname "$0")/../../tools/make_pattern_store/README.md"
documented=$(grep -E '^\| [0-9]+ \|' "$readme" | awk -F'|' '{gsub(/ /, "", $2); gsub(/ /, "", $3); print $2 "|" $3}')
stored=$(query "$key" "select id, 岩性定名 from 花纹表 order by id;")
[ "$documented" = "$stored" ] || fail "tools/make_pattern_store/README.md does not list the store's order"

# A damaged user's copy changes no export silently: it is told once, and the installed
# store draws the hatches as before.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
cd "$work"
"$prog" --make-demo demo.gcs > /dev/null || fail "--make-demo"
"$prog" --export-svg good demo.gcs 1#-1 > /dev/null 2> err.txt || fail "export with the installed store"
! grep -q '花纹库' err.txt || fail "a sound store was reported: $(cat err.txt)"
mkdir -p "$XDG_DATA_HOME/corvane"
cp "$store" "$XDG_DATA_HOME/corvane/YXHW.DLL"
# One bit flipped in the middle.
/usr/bin/python3 - "$XDG_DATA_HOME/corvane/YXHW.DLL" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x04
open(sys.argv[1], "wb").write(data)
PY
"$prog" --export-svg damaged demo.gcs 1#-1 > /dev/null 2> err.txt || fail "export beside a damaged copy"
[ "$(grep -c '岩土花纹库已损坏，使用安装的花纹库。' err.txt)" = 1 ] || fail "damaged copy: $(cat err.txt)"
diff -r good damaged > /dev/null || fail "a damaged user's copy changed the drawing"
echo "pattern store ok"
