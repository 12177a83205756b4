"""Reads a written report (.docx) with python-docx the way a reviewer would and checks it
against the program's own figures.

  report_docx.py check REPORT.docx STRENGTH.tsv CONSTRUCTION.csv CONCLUSIONS.csv HOLES.csv
                       PILES.tsv PAGES
      the strength tables hold exactly the groups and averages of --strength, the pile
      summary the construction data, conclusions, hole figures and representative values,
      the workload table the hole list's figures, the pictures are one per printed page, no
      placeholder is left and the text face is 宋体 (PILES.tsv: pile and its holes a line)
  report_docx.py text REPORT.docx
      every paragraph and table cell, one a line (tables flattened)
  report_docx.py split TEMPLATE.docx OUT.docx
      the template with every placeholder cut into runs of one character each, alternately
      bold, as a word processor leaves text that was edited piece by piece
"""
import csv
import sys
from decimal import Decimal

import docx
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph


def fail(message):
    print("report_docx:", message)
    sys.exit(1)


def body_items(document):
    """Paragraphs and tables of the body in order."""
    for child in document.element.body.iterchildren():
        if child.tag == qn("w:p"):
            yield Paragraph(child, document)
        elif child.tag == qn("w:tbl"):
            yield Table(child, document)


def rows_of(table):
    return [[cell.text for cell in row.cells] for row in table.rows]


def all_text(document):
    out = []
    for item in body_items(document):
        if isinstance(item, Paragraph):
            out.append(item.text)
        else:
            for row in rows_of(item):
                out.extend(row)
    for section in document.sections:
        for part in (section.header, section.footer):
            out.extend(p.text for p in part.paragraphs)
    return out


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def strength_lines(path):
    """--strength: per pile the groups (depth, count, average) and the representative."""
    piles = {}
    order = []
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            pile, depth, count, average = line.rstrip("\n").split("\t")
            if pile not in piles:
                piles[pile] = {"groups": [], "representative": ""}
                order.append(pile)
            if depth == "代表值":
                piles[pile]["representative"] = average
            else:
                piles[pile]["groups"].append((depth, int(count), average))
    return order, piles


def strength_table(table):
    """(groups, representative) of a pile's table: a group's count is the holes with a value."""
    rows = rows_of(table)
    if rows[0][0] != "深度(m)" or rows[0][-1] != "平均值(MPa)":
        fail("strength table header: %r" % rows[0])
    groups = []
    representative = None
    for row in rows[2:]:
        if row[0] == "代表值":
            representative = row[-1]
        elif row[0] == "岩样":
            continue
        else:
            values = [v for v in row[1:-1] if v]
            groups.append((row[0], len(values), row[-1]))
    return sorted(groups), representative


def check(report, strength, construction, conclusions, holes, piles, pages):
    document = docx.Document(report)
    order, expected = strength_lines(strength)
    # A heading "<pile>桩" followed by the pile's strength table (版式1).
    found = {}
    items = list(body_items(document))
    for i, item in enumerate(items[:-1]):
        if isinstance(item, Paragraph) and item.text.endswith("桩") and isinstance(items[i + 1], Table):
            found[item.text[:-1]] = strength_table(items[i + 1])
    if sorted(found) != sorted(order):
        fail("strength tables of %r, --strength has %r" % (sorted(found), order))
    for pile in order:
        groups, representative = found[pile]
        if groups != sorted(expected[pile]["groups"]):
            fail("%s groups %r, --strength %r" % (pile, groups, expected[pile]["groups"]))
        if representative != expected[pile]["representative"]:
            fail("%s representative %r, --strength %r" % (pile, representative,
                                                          expected[pile]["representative"]))

    heading, built = read_csv(construction)
    by_pile = {row[0]: row for row in built}
    _, concluded = read_csv(conclusions)
    conclusion_of = {row[0]: row for row in concluded}
    summary = [t for t in document.tables if rows_of(t)[0][:2] == ["桩号", "桩径(m)"]]
    if len(summary) != 1:
        fail("%d pile summary tables" % len(summary))
    rows = rows_of(summary[0])
    if [r[0] for r in rows[1:]] != order:
        fail("summary piles %r" % [r[0] for r in rows[1:]])
    hole_heading, hole_rows = read_csv(holes)
    hole = {r[hole_heading.index("孔号")]: dict(zip(hole_heading, r)) for r in hole_rows}
    holes_of = {}
    with open(piles, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("|")
            holes_of[cells[0]] = [h for h in cells[1:] if h]
    for row in rows[1:]:
        pile = row[0]
        c = by_pile.get(pile, [""] * 10)
        its = [hole[h] for h in holes_of[pile]]
        longest = max(its, key=lambda h: Decimal(h["检测桩长"]))["检测桩长"]
        sediment = str(max(int(h["沉渣(cm)"]) for h in its))
        want = [pile, c[1], c[2], longest, str(len(its)), c[7], expected[pile]["representative"],
                sediment, conclusion_of.get(pile, [""] * 7)[5], conclusion_of.get(pile, [""] * 7)[1]]
        if row != want:
            fail("summary row %r, want %r" % (row, want))

    workload = [t for t in document.tables if rows_of(t)[0][:3] == ["桩号", "孔号", "终孔深度(m)"]]
    if len(workload) != 1:
        fail("%d workload tables" % len(workload))
    rows = rows_of(workload[0])
    listed = [h for pile in order for h in holes_of[pile]]
    if [r[1] for r in rows[1:-1]] != listed or rows[-1][0] != "合计":
        fail("workload holes %r, want %r" % ([r[1] for r in rows[1:]], listed))
    for row in rows[1:-1]:
        h = hole[row[1]]
        footage = max(Decimal(0), Decimal(h["终孔深度"]) - Decimal(h["检测桩长"]) -
                      Decimal(h["沉渣(cm)"]) / 100)
        want = [h["终孔深度"], h["检测桩长"], "%.2f" % footage, h["砼样"], h["岩样"], h["标贯"]]
        if row[2:] != want:
            fail("workload row %r, want %r" % (row, want))
    total = [sum(Decimal(r[k]) for r in rows[1:-1]) for k in range(2, 8)]
    if rows[-1][2:] != ["%.2f" % t for t in total[:3]] + [str(t) for t in total[3:]]:
        fail("workload totals %r, want %r" % (rows[-1], total))

    pictures = len(document.inline_shapes)
    if pictures != int(pages):
        fail("%d pictures for %s printed pages" % (pictures, pages))
    for text in all_text(document):
        if "{{" in text or "}}" in text:
            fail("placeholder left: %r" % text)
    fonts = document.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")) \
        .find(qn("w:rPr")).find(qn("w:rFonts"))
    if fonts.get(qn("w:eastAsia")) != "宋体":
        fail("east Asian face %r" % fonts.get(qn("w:eastAsia")))


def text(report):
    for line in all_text(docx.Document(report)):
        print(line)


def split(template, out):
    document = docx.Document(template)
    paragraphs = list(document.paragraphs)
    for section in document.sections:
        paragraphs += section.header.paragraphs + section.footer.paragraphs
    for p in paragraphs:
        if "{{" not in p.text:
            continue
        whole = p.text
        runs = p.runs
        for r in runs[1:]:
            r._element.getparent().remove(r._element)
        runs[0].text = whole[0]
        for i, ch in enumerate(whole[1:]):
            run = p.add_run(ch)
            run.bold = i % 2 == 0
    document.save(out)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "check":
        check(*sys.argv[2:9])
    elif command == "text":
        text(sys.argv[2])
    elif command == "split":
        split(sys.argv[2], sys.argv[3])
    else:
        fail("unknown command " + command)
