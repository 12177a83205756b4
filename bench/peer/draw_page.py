#!/usr/bin/python3
"""The peer of the PNG export: the same kind of log page (frame, header, 30 layers with
hatches and wrapped descriptions, 10 sample marks, page label) drawn with matplotlib and
saved as PNG files of 840 x 1188 pixels, one per page.

    draw_page.py OUT_DIR PAGES

prints the pages and the milliseconds a page. Run beside `corvane --export-png` of the
same number of pages (bench/large_projects.sh does) to compare the two in one run."""
import os
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import font_manager  # noqa: E402
from matplotlib.patches import Rectangle  # noqa: E402

W, H = 840, 1188
HATCHES = ["//", "..", "xx", "--", "++", "oo", "\\\\", "||"]
DESCRIPTION = "中风化泥质粉砂岩：紫红色，粉砂质结构，中厚层状构造，节理裂隙稍发育"


def cjk_font():
    for f in font_manager.findSystemFonts():
        if "NotoSerifCJK" in f or "NotoSansCJK" in f:
            return font_manager.FontProperties(fname=f)
    return None


def wrap(text, width=18):
    return [text[i:i + width] for i in range(0, len(text), width)]


def draw_page(path, page, font):
    fig = plt.figure(figsize=(W / 100, H / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, W)
    ax.set_ylim(H, 0)
    ax.axis("off")
    kw = {"fontproperties": font} if font else {}
    # Frame, header boxes and column lines.
    ax.add_patch(Rectangle((20, 20), 800, 1148, fill=False, lw=1.5))
    ax.text(420, 40, "钻芯检测综合柱状图", ha="center", va="top", fontsize=16, **kw)
    for y in (80, 110, 140, 170):
        ax.plot([20, 820], [y, y], color="black", lw=0.6)
    for x in (80, 140, 200, 260, 520, 580, 640, 700, 760):
        ax.plot([x, x], [170, 1168], color="black", lw=0.6)
    for i, label in enumerate(["工程名称", "检测单位", "孔号", "施工桩长", "设计强度", "桩顶标高"]):
        ax.text(24 + (i % 3) * 266, 86 + (i // 3) * 30, label + "：某工程", va="top", fontsize=8, **kw)
    # 30 layers: boundary, depth and thickness texts, hatch, description lines.
    top = 170
    for i in range(30):
        thick = 18 + (page * 7 + i * 13) % 10 * 3
        bottom = min(top + thick, 1160)
        ax.plot([20, 820], [bottom, bottom], color="black", lw=0.6)
        ax.text(24, bottom - 2, f"{i + 1}", va="bottom", fontsize=7, **kw)
        ax.text(84, bottom - 2, f"{(bottom - 170) / 40:.2f}", va="bottom", fontsize=7, **kw)
        ax.text(144, bottom - 2, f"{thick / 40:.2f}", va="bottom", fontsize=7, **kw)
        ax.add_patch(Rectangle((202, top + 1), 56, bottom - top - 2, fill=False, lw=0,
                               hatch=HATCHES[i % len(HATCHES)]))
        for k, line in enumerate(wrap(DESCRIPTION)[:2]):
            ax.text(264, top + 2 + k * 10, line, va="top", fontsize=7, **kw)
        top = bottom
        if top >= 1160:
            break
    # 10 samples: mark and strength.
    for s in range(10):
        y = 200 + s * 95
        ax.add_patch(Rectangle((584, y), 12, 8, fill=True, color="black"))
        ax.text(600, y, f"{page}-{s + 1}  {30.5 + s:.1f}", va="top", fontsize=7, **kw)
    ax.text(780, 1175, f"第{page}页(本孔1/2)，共100页", ha="right", fontsize=8, **kw)
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main():
    out, pages = sys.argv[1], int(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    font = cjk_font()
    start = time.perf_counter()
    for p in range(1, pages + 1):
        draw_page(os.path.join(out, f"page-{p}.png"), p, font)
    elapsed = time.perf_counter() - start
    print(f"{pages} pages, {elapsed * 1000 / pages:.1f} ms a page")


if __name__ == "__main__":
    main()
