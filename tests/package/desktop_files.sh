#!/usr/bin/env bash
# The desktop files the program installs pass the desktop's own validators, and once
# installed into a private data folder the desktop knows a .gcs file as a Corvane project:
# xdg-open starts the installed Corvane on it, which adds it to the desktop's recent files.
# Usage: desktop_files.sh BUILD_DIR
set -u
build=$1
id=org.corvane.Corvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$build/desktop/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$build/desktop/$id.metainfo.xml" || fail "appstreamcli validate"

# The install rules place them where the desktop looks.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
share="$work/root/usr/share"
for f in applications/$id.desktop mime/packages/$id.xml metainfo/$id.metainfo.xml \
         icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$share/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "not installed: $png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file "$png")"
done
appstreamcli validate-tree --no-net "$work/root" >/dev/null || fail "appstreamcli validate-tree"

# The file type and the program that opens it, as the desktop's own tools see them.
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database"
export XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$work/home/config"
project="$work/项目 一.gcs"
"$work/root/usr/bin/corvane" --make-demo "$project" >/dev/null || fail "--make-demo"
type=$(xdg-mime query filetype "$project")
[ "$type" = "application/x-corvane-project" ] || fail "file type: '$type'"
update-desktop-database "$share/applications" || fail "update-desktop-database"
app=$(xdg-mime query default application/x-corvane-project)
[ "$app" = "$id.desktop" ] || fail "default application: '$app'"

# Opening the project the desktop's way starts the installed program on it: once the
# project is open the program lists it among its recent projects.
export PATH="$work/root/usr/bin:$PATH"
# The desktop-neutral way, whatever desktop the tests are run from.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
conf="$XDG_CONFIG_HOME/corvane/corvane.conf"
setsid xvfb-run -a xdg-open "$project" >"$work/xdg-open.log" 2>&1 &
opener=$!
opened=
for _ in $(seq 1 120); do
  if [ -f "$conf" ] && grep -qF "$project" "$conf"; then opened=1; break; fi
  kill -0 "$opener" 2>/dev/null || break
  sleep 0.5
done
kill -- -"$opener" 2>/dev/null
wait "$opener" 2>/dev/null
[ -n "$opened" ] || { cat "$work/xdg-open.log" >&2; fail "xdg-open did not open the project in Corvane"; }

# The desktop's recent files, read by GLib's own reader (what file dialogs show), have the
# project as a Corvane project that Corvane opens.
got=$(python3 "$(dirname "$0")/read_recent_list.py" "$XDG_DATA_HOME/recently-used.xbel" corvane) ||
  fail "recent list unreadable"
expected=$(printf '%s\t%s\t%s\t%s' "$project" application/x-corvane-project "corvane $project" 1)
[ "$got" = "$expected" ] || fail "recent list: '$got'"
echo ok
