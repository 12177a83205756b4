#!/bin/bash
# Files written by the command line are whole or absent: a failed write leaves nothing
# half-made and a rerun works; a symbolic link planted at a target is replaced, never
# followed. Hole numbers with control characters are refused; very long ones still export.
source "$(dirname "$0")/common.bash" "$1"
# Nothing but the named entries in a folder: no temporary or partial file left behind.
only() {
  local dir=$1; shift
  local want have
  want=$(printf '%s\n' "$@" | sort)
  have=$(ls -A "$dir" | sort)
  [ "$have" = "$want" ] || fail "in $dir: $(echo $have) (want $(echo $want))"
}

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
echo "keep me" > victim

# Planted links at every kind of target: replaced by the new file, the victim untouched.
mkdir svg png
ln -s ../victim svg/2#-1.svg
ln -s ../victim png/2#-1.png
ln -s victim out.pdf
ln -s victim holes.csv
ln -s victim holes.xlsx
"$corvane" --export-svg svg demo.gcs 2# > /dev/null || fail "export-svg"
"$corvane" --export-png png demo.gcs 2# > /dev/null || fail "export-png"
"$corvane" --export-pdf out.pdf demo.gcs 2# > /dev/null || fail "export-pdf"
"$corvane" --export-table demo.gcs holes holes.csv > /dev/null || fail "export-table csv"
"$corvane" --export-table demo.gcs holes holes.xlsx > /dev/null || fail "export-table xlsx"
[ "$(cat victim)" = "keep me" ] || fail "the victim was written through a link"
for f in svg/2#-1.svg png/2#-1.png out.pdf holes.csv holes.xlsx; do
  [ -f "$f" ] && [ ! -L "$f" ] && [ -s "$f" ] || fail "$f is not a new file"
done
grep -q '<svg' svg/2#-1.svg || fail "svg content"
head -c 4 out.pdf | grep -q '%PDF' || fail "pdf content"
# New files get the usual permissions, not those of a private temporary file.
[ "$(stat -c %a holes.csv)" = "$(printf '%o' $((0666 & ~$(umask))))" ] \
  || fail "mode $(stat -c %a holes.csv)"

# A target that cannot be replaced (a folder stands there): the export fails and leaves
# nothing half-made; once the folder is gone the same command works. 15# has two pages.
mkdir fail && cd fail || exit 1
mkdir bad.pdf bad.csv svg && mkdir svg/15#-2.svg
"$corvane" --export-pdf bad.pdf ../demo.gcs 15# > /dev/null 2>&1 && fail "pdf onto a folder"
"$corvane" --export-table ../demo.gcs holes bad.csv > /dev/null 2>&1 && fail "csv onto a folder"
"$corvane" --export-svg svg ../demo.gcs 15# > /dev/null 2> err && fail "svg onto a folder"
grep -q '15#-2.svg' err || fail "message: $(cat err)"
only . bad.pdf bad.csv svg err
only svg 15#-1.svg 15#-2.svg
[ -z "$(ls -A svg/15#-2.svg)$(ls -A bad.pdf)$(ls -A bad.csv)" ] || fail "something written into the folders"
rmdir bad.pdf bad.csv svg/15#-2.svg
"$corvane" --export-pdf bad.pdf ../demo.gcs 15# > /dev/null || fail "pdf rerun"
"$corvane" --export-svg svg ../demo.gcs 15# > /dev/null || fail "svg rerun"
only svg 15#-1.svg 15#-2.svg
cd .. || exit 1

# New projects: never onto anything that exists, not even a dangling link, and a failure
# leaves no file.
ln -s nowhere.gcs link.gcs
"$corvane" --new link.gcs 2> err && fail "--new through a link"
grep -q 'not overwritten' err || fail "message: $(cat err)"
"$corvane" --make-demo link.gcs 2> /dev/null && fail "--make-demo through a link"
[ ! -e nowhere.gcs ] || fail "the link was followed"
"$corvane" --new nofolder/p.gcs 2> /dev/null && fail "--new in a missing folder"
[ ! -e nofolder ] || fail "folder made"

# Hole numbers with control characters or broken text are refused, nothing is made.
for bad in "$(printf 'ZK\t1')" "$(printf 'ZK\n1')" "$(printf 'ZK\r')" "$(printf 'ZK\177')" "$(printf 'ZK\261')"; do
  "$corvane" --new bad.gcs ZK0 "$bad" 2> err; [ $? -eq 2 ] || fail "number accepted: $bad"
  grep -q '钻芯孔号' err || fail "message: $(cat err)"
  [ ! -e bad.gcs ] || fail "file made for a refused number"
done
only . demo.gcs victim svg png out.pdf holes.csv holes.xlsx fail link.gcs err

# Very long numbers export under shortened names that stay apart.
a=$(printf 'a%.0s' $(seq 300))
"$corvane" --new long.gcs "${a}1" "${a}2" || fail "--new with long numbers"
"$corvane" --export-svg long long.gcs > list || fail "export of long numbers: $(cat list)"
[ "$(ls long | wc -l)" = 2 ] || fail "long files: $(ls long)"
for f in long/*; do
  n=$(basename "$f" | wc -c)
  [ "$n" -le 256 ] || fail "name of $n bytes"
done
exit 0
