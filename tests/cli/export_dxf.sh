#!/usr/bin/env bash
# corvane --export-dxf: every page of the example project as a CAD drawing that a
# third-party reader opens and audits clean, with the same lines and texts as the SVG
# export of the page; pictures beside the drawings; safe names; the project unchanged.
source "$(dirname "$0")/common.bash" "$1"
"$python" -c 'import ezdxf' 2>/dev/null || fail "python3-ezdxf is not installed (scripts/setup.sh)"

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
before=$(sha256sum demo.gcs | cut -d' ' -f1)
mapfile -t holes < <("$corvane" --list demo.gcs | tail -n +2 | cut -f4)
[ "${#holes[@]}" -gt 10 ] || fail "holes of the example: ${holes[*]}"

"$corvane" --export-dxf dxf demo.gcs > list.txt || fail "--export-dxf"
"$corvane" --export-svg svg demo.gcs > /dev/null || fail "--export-svg"
# The same pages under the same names as the SVG export.
diff <(sed 's|^dxf/||; s/\.dxf$//' list.txt | sort) <(ls svg | sed 's/\.svg$//' | sort) > /dev/null ||
  fail "pages differ from the SVG export: $(cat list.txt)"
head -c 200 "dxf/${holes[0]}-1.dxf" | grep -q 'AC1021' || fail "not the 2007 format"

"$python" "$here/dxf_pages.py" dxf svg "${holes[@]}" > check.txt || fail "$(cat check.txt)"

# Pictures: the delivered pattern store beside the program gives hatches, which become
# PNG files beside the drawings, each named by a drawing.
if [ -f "$(dirname "$corvane")/YXHW.DLL" ]; then
  n=$(ls dxf/*_*.png 2>/dev/null | wc -l)
  [ "$n" -gt 0 ] || fail "no hatch pictures beside the drawings"
  grep -q "${holes[0]}-1_1.png" "dxf/${holes[0]}-1.dxf" || fail "picture not named in the drawing"
fi

# The drawing drawn by the reader's own drawing add-on covers the page where the PNG export
# has ink (compared on 6-pixel cells, so faces and antialiasing may differ).
"$corvane" --export-png png demo.gcs "${holes[0]}" > /dev/null || fail "--export-png"
"$python" "$here/dxf_render.py" "dxf/${holes[0]}-1.dxf" drawn.png 4 2> render.txt || fail "render: $(cat render.txt)"
"$python" - "png/${holes[0]}-1.png" drawn.png > overlap.txt <<'PY' || fail "drawn page differs from the PNG export: $(cat overlap.txt)"
import sys
import matplotlib.image as mpimg
def ink(path, k=6):
    a = mpimg.imread(path)
    # Grey pages are stored with one channel, pictures with three or four.
    a = (a if a.ndim == 2 else a[..., :3].mean(axis=2)) < 0.5
    h, w = a.shape
    return a[: h // k * k, : w // k * k].reshape(h // k, k, w // k, k).any(axis=(1, 3))
a, b = ink(sys.argv[1]), ink(sys.argv[2])
share = (a & b).sum() / (a | b).sum()
print(f"{a.shape} cells, ink shared {share:.3f}")
sys.exit(0 if a.shape == b.shape and share > 0.8 else 1)
PY

# Named holes only; an unknown hole is refused before anything is written.
"$corvane" --export-dxf one demo.gcs "${holes[1]}" > /dev/null || fail "named hole"
[ "$(ls one/*.dxf | wc -l)" -ge 1 ] && [ ! -e "one/${holes[0]}-1.dxf" ] || fail "named hole files: $(ls one)"
if "$corvane" --export-dxf none demo.gcs "${holes[0]}" ZK404 2> err.txt; then fail "unknown hole accepted"; fi
grep -q ZK404 err.txt || fail "error does not name the hole: $(cat err.txt)"
[ -z "$(ls -A none 2>/dev/null)" ] || fail "files written for a refused export"
if "$corvane" --export-dxf only-a-folder 2>/dev/null; then fail "missing project accepted"; fi

[ "$before" = "$(sha256sum demo.gcs | cut -d' ' -f1)" ] || fail "the project file was changed"
echo "ok: $(tail -n 1 check.txt)"
