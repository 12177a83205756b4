#!/usr/bin/env bash
# The Debian package, built from this build folder, unpacked into a private root: it holds
# the program, its data and the desktop files in the installed layout, its dependencies
# come from the linked libraries, and the unpacked program runs and finds its data under
# ../share/corvane (its exports equal those of the build tree's program).
# Usage: deb_unpacked.sh SOURCE_DIR BUILD_DIR VERSION
set -u
src=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(CORVANE_PACKAGE_NO_BUILD=1 BUILD_DIR="$build" "$src/scripts/package.sh" "$work") ||
  fail "package.sh"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "corvane_${version}_${arch}.deb" ] || fail "package name: $deb"

# Dependencies: the linked libraries through dpkg-shlibdeps, and what it cannot see.
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6gui6 libqt6printsupport6 libsqlcipher libfreexl libzip \
         libxlsxwriter libpugixml libtiff libc6 fonts-noto-cjk qt6-translations-l10n xdg-utils; do
  case "$depends" in *"$d"*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done
case "$(dpkg-deb -f "$deb" Recommends)" in *libreoffice-writer*) ;; *) fail "Recommends lacks libreoffice-writer" ;; esac

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for f in usr/bin/corvane usr/share/corvane/YXHW.DLL usr/share/corvane/HELP.html \
         usr/share/corvane/FORM/README.txt usr/share/corvane/FORM/报告模板.docx \
         usr/share/corvane/FORM/报告模板-汇总.docx \
         usr/share/corvane/岩性花纹/全风化.gif usr/share/corvane/岩性花纹/未风化.gif \
         usr/share/applications/org.corvane.Corvane.desktop \
         usr/share/mime/packages/org.corvane.Corvane.xml \
         usr/share/metainfo/org.corvane.Corvane.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.corvane.Corvane.svg \
         usr/share/icons/hicolor/48x48/apps/org.corvane.Corvane.png \
         usr/share/icons/hicolor/256x256/apps/org.corvane.Corvane.png; do
  [ -f "$root/$f" ] || fail "missing $f"
done
# Nothing of the build (tests, benchmarks, build tools) is shipped.
extra=$(cd "$root" && find . -type f | grep -v -E '^\./usr/(bin/corvane$|share/(corvane|applications|mime|metainfo|icons|doc)/)')
[ -z "$extra" ] || fail "unexpected files: $extra"
file "$root/usr/bin/corvane" | grep -q "not stripped" && fail "program not stripped"

# The unpacked program finds its data by its own place only: no XDG folder holds any.
export XDG_DATA_HOME="$work/home/share" XDG_DATA_DIRS="$work/none" HOME="$work/home"
export QT_QPA_PLATFORM=offscreen
unpacked="$root/usr/bin/corvane"
[ "$("$unpacked" --version)" = "corvane $version" ] || fail "--version: $("$unpacked" --version)"
"$unpacked" --make-demo "$work/demo.gcs" >/dev/null || fail "--make-demo"
"$unpacked" --export-png "$work/installed" "$work/demo.gcs" > "$work/list" || fail "--export-png"
[ "$(wc -l < "$work/list")" -ge 10 ] || fail "few pages: $(cat "$work/list")"
"$build/bin/corvane" --export-png "$work/built" "$work/demo.gcs" >/dev/null || fail "build tree export"
diff -r "$work/installed" "$work/built" >/dev/null ||
  fail "the unpacked program draws other pages than the build tree's"
# The report finds its shipped template beside the installed program.
"$unpacked" --report "$work/demo.gcs" "$work/report.docx" >/dev/null 2>&1 || fail "--report"
[ -s "$work/report.docx" ] || fail "no report from the unpacked program"

# Control: the same program without its data folder draws the pages without hatches.
mkdir -p "$work/alone"
cp "$unpacked" "$work/alone/corvane"
"$work/alone/corvane" --export-png "$work/bare" "$work/demo.gcs" >/dev/null || fail "bare export"
diff -r "$work/bare" "$work/built" >/dev/null && fail "pages equal without the pattern store"
echo ok
