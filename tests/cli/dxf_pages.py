"""Checks exported CAD drawings against the SVG export of the same pages.

usage: dxf_pages.py DXF_DIR SVG_DIR HOLE...

Every DXF file must read and audit clean, name its pictures beside it, and hold as many
LINE and TEXT entities as the SVG page has lines and non-empty texts, with the same texts;
the hole number must stand among them. Prints one line per page; exits 1 on a fault.
"""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

import ezdxf
from ezdxf import recover

SVG = "{http://www.w3.org/2000/svg}"


def svg_page(path):
    root = ET.parse(path).getroot()
    lines = len(root.findall(f"{SVG}line"))
    texts = [t.text or "" for t in root.findall(f"{SVG}text")]
    return lines, collections.Counter(t for t in texts if t)


def dxf_text(raw):
    # The writer's escapes: "^ " is a caret, "%%%" a percent sign.
    return raw.replace("%%%", "%").replace("^ ", "^")


def check_page(dxf_path, svg_path, hole):
    faults = []
    doc, auditor = recover.readfile(dxf_path)
    # Clean means nothing to repair either.
    if auditor.has_errors or auditor.has_fixes:
        faults.append(f"recover: {[str(e.message) for e in auditor.errors + auditor.fixes]}")
    audit = doc.audit()
    if audit.has_errors or audit.has_fixes:
        faults.append(f"audit: {[str(e.message) for e in audit.errors + audit.fixes]}")
    if doc.dxfversion != "AC1021":
        faults.append(f"version {doc.dxfversion}")
    msp = doc.modelspace()
    lines = len(msp.query("LINE"))
    texts = collections.Counter(dxf_text(t.dxf.text) for t in msp.query("TEXT"))
    svg_lines, svg_texts = svg_page(svg_path)
    if lines != svg_lines:
        faults.append(f"{lines} LINE entities, the SVG page has {svg_lines} lines")
    if sum(texts.values()) != sum(svg_texts.values()):
        faults.append(f"{sum(texts.values())} TEXT entities, the SVG page has {sum(svg_texts.values())} texts")
    if texts != svg_texts:
        faults.append(f"texts differ: {(texts - svg_texts) + (svg_texts - texts)}")
    if hole not in texts:
        faults.append(f"no text with the hole number {hole}")
    for layer in ("frame", "text", "layers", "samples"):
        if layer not in doc.layers:
            faults.append(f"no layer {layer}")
    for image in msp.query("IMAGE"):
        name = image.image_def.dxf.filename
        if not os.path.isfile(os.path.join(os.path.dirname(dxf_path), name)):
            faults.append(f"missing picture {name}")
    for e in msp:
        if e.dxf.layer == "0":
            faults.append(f"{e.dxftype()} on layer 0")
            break
    return faults, lines, sum(texts.values())


def main():
    dxf_dir, svg_dir, holes = sys.argv[1], sys.argv[2], sys.argv[3:]
    bad = 0
    pages = 0
    for hole in holes:
        stem = re.escape(hole)
        names = sorted(f for f in os.listdir(dxf_dir) if re.fullmatch(stem + r"-\d+\.dxf", f))
        if not names:
            print(f"{hole}: no drawing")
            bad += 1
        for name in names:
            svg = os.path.join(svg_dir, name[:-4] + ".svg")
            faults, lines, texts = check_page(os.path.join(dxf_dir, name), svg, hole)
            pages += 1
            print(f"{name}: {lines} lines, {texts} texts" + ("" if not faults else ": " + "; ".join(faults)))
            bad += bool(faults)
    print(f"{pages} pages, {bad} with faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
