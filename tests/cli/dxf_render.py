"""Draws an exported CAD drawing as a PNG through the reader's drawing add-on.

usage: dxf_render.py DRAWING.dxf OUT.png [PIXELS_PER_MM]

The add-on of the Debian reader draws no raster pictures, so the IMAGE entities are laid
in from the PNG files the drawing names, at their corners, beneath the lines and texts.
Text styles whose face the reader cannot find are drawn in the installed Song-style face.
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.image as mpimg
import matplotlib.pyplot as plt
from matplotlib import font_manager

import ezdxf
from ezdxf.tools import fonts
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties

SHEET_W, SHEET_H = 210.0, 297.0


def song_font_file():
    for f in font_manager.findSystemFonts():
        if "NotoSerifCJK-Regular" in f or "NotoSerifCJKsc-Regular" in f:
            return f
    for f in font_manager.findSystemFonts():
        if "CJK" in f:
            return f
    return None


def main():
    path, out = sys.argv[1], sys.argv[2]
    scale = float(sys.argv[3]) if len(sys.argv) > 3 else 4.0
    doc = ezdxf.readfile(path)
    font = song_font_file()
    family = None
    if font:
        font_manager.fontManager.addfont(font)
        family = font_manager.FontProperties(fname=font).get_name()
        ezdxf.options.use_matplotlib = True
    fig = plt.figure(figsize=(SHEET_W * scale / 100, SHEET_H * scale / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, SHEET_W)
    ax.set_ylim(0, SHEET_H)
    ax.set_axis_off()
    msp = doc.modelspace()
    here = os.path.dirname(os.path.abspath(path))
    for image in msp.query("IMAGE"):
        picture = mpimg.imread(os.path.join(here, image.image_def.dxf.filename))
        x, y = image.dxf.insert.x, image.dxf.insert.y
        w = image.dxf.u_pixel.x * image.dxf.image_size.x
        h = image.dxf.v_pixel.y * image.dxf.image_size.y
        ax.imshow(picture, extent=(x, x + w, y, y + h), interpolation="nearest", zorder=0)
    ctx = RenderContext(doc)
    if font:
        for name in list(ctx.fonts):
            ctx.fonts[name] = fonts.FontFace(family=family)
    layout = LayoutProperties.from_layout(msp)
    layout.set_colors("#ffffff")
    backend = MatplotlibBackend(ax, adjust_figure=False)
    Frontend(ctx, backend).draw_layout(msp, finalize=False, layout_properties=layout)
    ax.set_xlim(0, SHEET_W)
    ax.set_ylim(0, SHEET_H)
    ax.set_aspect("auto")
    fig.savefig(out, dpi=100, facecolor="white")


if __name__ == "__main__":
    main()
