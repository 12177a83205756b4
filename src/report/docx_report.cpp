/*
 * Builds the report document from a Word template. It opens the template package and parses its
 * document part, relationships and content types, and reads the heading style ids and the text
 * width of the last section. It fills the text placeholders in the body and in each header and
 * footer part, then a DocumentWriter replaces each block placeholder paragraph with headings,
 * paragraphs, tables and log-page pictures. Pictures are requested from the LogPictureMaker as
 * pages are laid in, and each gets an image relationship with an empty target. Only after finish
 * returns every picture are the media parts written and the targets filled, paired by index. The
 * shared Relationships and ContentTypes are saved last, and the zip is written through a temporary
 * file.
 */
#include "report/docx_report.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "common/whole_file.h"
#include "report/docx_template.h"

namespace corvane {

namespace {

// Namespace URIs that ensureNamespaces declares on the document root before drawing markup is
// added, plus the relationship and content types used for the log sections' header, footer and
// image parts.
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNsWp =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kRelImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kRelHeader =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr const char* kRelFooter =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr const char* kTypeHeader =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr const char* kTypeFooter =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";

// A4 in twips, and the text width of a template without a readable section (25 mm margins).
constexpr int kA4WidthTwips = 11906;
constexpr int kA4HeightTwips = 16838;
constexpr int kDefaultTextWidth = 9071;
// Table text: 五号 (10.5 pt), in half points.
constexpr const char* kTableTextSize = "21";
// Extra room below a log picture in its section, 0.1 mm: a picture as high as the text
// area would push the paragraph mark onto a page of its own.
constexpr int kLogSlack = 20;

// One inch is 254 tenths of a millimetre and 1440 twips, and adding 127 (half of 254) rounds to
// the nearest twip; 100 (10 mm) gives (144000 + 127) / 254 = 567.
int twipsOf(int tenthsMm) { return static_cast<int>((tenthsMm * 1440L + 127) / 254); }
// One millimetre is 36000 EMU, so a tenth is 3600; the picture width of 1900 gives 6,840,000 EMU.
long long emuOf(int tenthsMm) { return tenthsMm * 3600LL; }

// The type check keeps text and other non-element nodes from matching by name.
bool isElement(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// A missing attribute yields the fallback, so a section without pgMar counts as zero margins.
int intAttribute(const pugi::xml_node& n, const char* name, int fallback) {
  const pugi::xml_attribute a = n.attribute(name);
  return a ? a.as_int(fallback) : fallback;
}

// Always appends a new child; calling it twice for the same name leaves two elements.
void setVal(pugi::xml_node parent, const char* child, const char* value) {
  parent.append_child(child).append_attribute("w:val") = value;
}

// What the writer learns from the template and keeps while it lays the blocks in.
struct Layout {
  // Empty when the template's styles lack them, and writeHeading then formats the run directly
  // instead.
  std::string heading2, heading3;  // style ids of "heading 2" and "heading 3", if any
  // Width of the text column in twips; tables fill it exactly, and log pictures outside the body
  // are scaled to it.
  int textWidth = kDefaultTextWidth;
};

// The style id of a paragraph style by its name ("heading 2"; Word's Chinese edition
// gives it the id "2", other programs "Heading2").
std::string styleIdNamed(const pugi::xml_document& styles, const char* name) {
  // Names are lowered before comparing, so "Heading 2" matches; the argument must already be
  // lowercase. The first match wins, and a styles part without a root gives an empty id.
  for (pugi::xml_node s : styles.document_element().children("w:style")) {
    std::string n = s.child("w:name").attribute("w:val").value();
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == name) return s.attribute("w:styleId").value();
  }
  return {};
}

// Run properties are written only when bold or a size is asked for; the size is in half points and
// goes to both sz and szCs so complex-script text gets it too.
void addRun(pugi::xml_node p, const std::string& text, bool bold, const char* size = nullptr) {
  pugi::xml_node r = p.append_child("w:r");
  if (bold || size) {
    pugi::xml_node rPr = r.append_child("w:rPr");
    if (bold) rPr.append_child("w:b");
    if (size) {
      setVal(rPr, "w:sz", size);
      setVal(rPr, "w:szCs", size);
    }
  }
  appendRunText(r, text);
}

pugi::xml_node addParagraph(pugi::xml_node parent, pugi::xml_node before) {
  return before ? parent.insert_child_before("w:p", before) : parent.append_child("w:p");
}

// Levels 1 and 2 take the heading 2 style, deeper levels heading 3. keepNext keeps the heading on
// the page of the block after it. The fallback sizes 28 and 24 half points are 14 pt and 12 pt.
void writeHeading(pugi::xml_node p, const ReportBlock& b, const Layout& layout) {
  pugi::xml_node pPr = p.append_child("w:pPr");
  const std::string& style = b.level <= 2 ? layout.heading2 : layout.heading3;
  if (!style.empty()) setVal(pPr, "w:pStyle", style.c_str());
  pPr.append_child("w:keepNext");
  // Bold and sized also where the template has no such style.
  addRun(p, b.text, true, style.empty() ? (b.level <= 2 ? "28" : "24") : nullptr);
}

// Single line spacing, no space around and no first-line indent: the body text's spacing
// and indent belong neither in a table cell nor around a page's picture.
void setPlainSpacing(pugi::xml_node pPr) {
  pugi::xml_node spacing = pPr.append_child("w:spacing");
  spacing.append_attribute("w:before") = "0";
  spacing.append_attribute("w:after") = "0";
  // A line value of 240 with the auto rule is single spacing, counted in 240ths of a line.
  spacing.append_attribute("w:line") = "240";
  spacing.append_attribute("w:lineRule") = "auto";
  pugi::xml_node ind = pPr.append_child("w:ind");
  ind.append_attribute("w:firstLine") = "0";
  ind.append_attribute("w:firstLineChars") = "0";
}

void writeCellParagraph(pugi::xml_node p, const TableCell& c) {
  pugi::xml_node pPr = p.append_child("w:pPr");
  setPlainSpacing(pPr);
  setVal(pPr, "w:jc", c.left ? "left" : "center");
  // The paragraph mark gets the table size too, so a cell with no text (which gets no run) is
  // still as tall as a line of table text.
  pugi::xml_node mark = pPr.append_child("w:rPr");
  setVal(mark, "w:sz", kTableTextSize);
  setVal(mark, "w:szCs", kTableTextSize);
  if (!c.text.empty()) addRun(p, c.text, c.bold, kTableTextSize);
}

// A single black line of 4 eighths of a point on the given side.
void border(pugi::xml_node borders, const char* side) {
  pugi::xml_node b = borders.append_child(side);
  b.append_attribute("w:val") = "single";
  b.append_attribute("w:sz") = "4";
  b.append_attribute("w:space") = "0";
  b.append_attribute("w:color") = "000000";
}

void writeTable(pugi::xml_node tbl, const BlockTable& t, const Layout& layout) {
  // Grid columns in twips, proportional to the relative widths, filling the text width.
  std::vector<int> grid;
  long total = 0;
  // Widths below 1 count as 1, so a zero or negative width still gets a column.
  for (int w : t.widths) total += std::max(w, 1);
  int used = 0;
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    // The last column takes what is left, so the grid sums to textWidth exactly. With widths
    // {1,2,1} and 9071: 9071/4 = 2267, 18142/4 = 4535, and the last column gets 9071 - 6802 =
    // 2269.
    const int w = i + 1 == t.widths.size()
                      ? layout.textWidth - used
                      : static_cast<int>(layout.textWidth * std::max(t.widths[i], 1) / std::max(total, 1L));
    grid.push_back(w);
    used += w;
  }
  pugi::xml_node tblPr = tbl.append_child("w:tblPr");
  pugi::xml_node tblW = tblPr.append_child("w:tblW");
  tblW.append_attribute("w:w") = layout.textWidth;
  tblW.append_attribute("w:type") = "dxa";
  setVal(tblPr, "w:jc", "center");
  pugi::xml_node borders = tblPr.append_child("w:tblBorders");
  for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
    border(borders, side);
  pugi::xml_node fixedLayout = tblPr.append_child("w:tblLayout");
  fixedLayout.append_attribute("w:type") = "fixed";
  pugi::xml_node margins = tblPr.append_child("w:tblCellMar");
  for (const char* side : {"w:left", "w:right"}) {
    pugi::xml_node m = margins.append_child(side);
    m.append_attribute("w:w") = "57";
    m.append_attribute("w:type") = "dxa";
  }
  pugi::xml_node tblGrid = tbl.append_child("w:tblGrid");
  for (int w : grid) tblGrid.append_child("w:gridCol").append_attribute("w:w") = w;

  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    pugi::xml_node tr = tbl.append_child("w:tr");
    pugi::xml_node trPr = tr.append_child("w:trPr");
    // cantSplit keeps each row on one page; rows before headerRows repeat at the top of each page
    // through tblHeader.
    trPr.append_child("w:cantSplit");
    // A row at least 6 mm high, as report tables are ruled.
    pugi::xml_node height = trPr.append_child("w:trHeight");
    // 340 twips is 340 / 1440 × 25.4 ≈ 6.0 mm.
    height.append_attribute("w:val") = "340";
    height.append_attribute("w:hRule") = "atLeast";
    if (static_cast<int>(r) < t.headerRows) trPr.append_child("w:tblHeader");
    std::size_t column = 0;
    for (const TableCell& c : t.rows[r]) {
      // A cell's width is the sum of the grid columns it spans; spans running past the grid are
      // clipped. Span 2 from column 1 of {2267,4535,2269} gives 6804.
      const std::size_t span = static_cast<std::size_t>(std::max(c.span, 1));
      int width = 0;
      for (std::size_t k = column; k < column + span && k < grid.size(); ++k) width += grid[k];
      column += span;
      pugi::xml_node tc = tr.append_child("w:tc");
      pugi::xml_node tcPr = tc.append_child("w:tcPr");
      pugi::xml_node tcW = tcPr.append_child("w:tcW");
      tcW.append_attribute("w:w") = width;
      tcW.append_attribute("w:type") = "dxa";
      if (span > 1) tcPr.append_child("w:gridSpan").append_attribute("w:val") = static_cast<int>(span);
      // Start opens a vertical merge; Continued writes a bare vMerge, which joins the cell to the
      // one above.
      if (c.merge == TableCell::Merge::Start) setVal(tcPr, "w:vMerge", "restart");
      if (c.merge == TableCell::Merge::Continued) tcPr.append_child("w:vMerge");
      setVal(tcPr, "w:vAlign", "center");
      writeCellParagraph(tc.append_child("w:p"), c);
    }
  }
}

// The package's relationships of the document, with fresh ids.
class Relationships {
 public:
  // Without a relationships part, an empty root is made so ids can still be added. The existing
  // ids are collected so new ones never collide. False only when an existing part does not parse.
  bool load(DocxPackage& package) {
    const ZipEntry* rels = package.find(kDocumentRelsPart);
    if (rels) {
      if (!parseXmlPart(rels->bytes, doc_)) return false;
    } else {
      pugi::xml_node root = doc_.append_child("Relationships");
      root.append_attribute("xmlns") =
          "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    for (pugi::xml_node r : doc_.document_element().children("Relationship"))
      ids_.insert(r.attribute("Id").value());
    return true;
  }
  // Ids are "rIdCorvane" plus a counter, skipping any the template already uses. Targets are
  // relative to word/, which is why callers pass part names with "word/" cut off.
  std::string add(const char* type, const std::string& target) {
    std::string id;
    do id = "rIdCorvane" + std::to_string(++next_);
    while (ids_.count(id));
    ids_.insert(id);
    pugi::xml_node r = doc_.document_element().append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.c_str();
    return id;
  }
  // Changes every relationship carrying the id; used to point the image relationships, created
  // with empty targets, at their media parts.
  void setTarget(const std::string& id, const std::string& target) {
    for (pugi::xml_node r : doc_.document_element().children("Relationship"))
      if (id == r.attribute("Id").value()) r.attribute("Target") = target.c_str();
  }
  void save(DocxPackage& package) const { package.put(kDocumentRelsPart, xmlText(doc_)); }

 private:
  pugi::xml_document doc_;
  std::set<std::string> ids_;
  int next_ = 0;
};

// The package's content types. A template without this part, or with one that does not parse, is
// treated as unreadable.
class ContentTypes {
 public:
  bool load(DocxPackage& package) {
    const ZipEntry* types = package.find(kContentTypesPart);
    return types && parseXmlPart(types->bytes, doc_);
  }
  // An existing default for the extension, matched regardless of case, is kept; otherwise a new
  // one is put first under the root.
  void addDefault(const char* extension, const char* type) {
    for (pugi::xml_node d : doc_.document_element().children("Default"))
      if (strcasecmp(d.attribute("Extension").value(), extension) == 0) return;
    pugi::xml_node d = doc_.document_element().prepend_child("Default");
    d.append_attribute("Extension") = extension;
    d.append_attribute("ContentType") = type;
  }
  void addOverride(const std::string& part, const char* type) {
    pugi::xml_node o = doc_.document_element().append_child("Override");
    // Package part names are stored without a leading slash, while PartName needs one.
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type;
  }
  void save(DocxPackage& package) const { package.put(kContentTypesPart, xmlText(doc_)); }

 private:
  pugi::xml_document doc_;
};

// A name in the package that the template does not use yet: stem + n + extension.
std::string freePartName(const DocxPackage& package, const std::string& stem,
                         const std::string& extension, int& counter) {
  // The counter is shared by reference, so successive calls keep counting: a stem with counter 0
  // gives stem1, and the next call stem2 even when the extension differs.
  std::string name;
  do name = stem + std::to_string(++counter) + extension;
  while (package.has(name));
  return name;
}

std::string emptyHeaderFooter(const char* root) {
  // A header or footer root holding a single empty paragraph.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<") + root +
         " xmlns:w=\"" + kNsW + "\"><w:p/></" + root + ">";
}

// Paragraphs that hold nothing to show: no text, picture, field or section end.
bool isEmptyParagraph(const pugi::xml_node& p) {
  // Only w:p elements can be empty, so tables and other elements count as content. A paragraph
  // that closes a section is never empty.
  if (!isElement(p, "w:p")) return false;
  if (p.child("w:pPr").child("w:sectPr")) return false;
  struct Finder : pugi::xml_tree_walker {
    bool found = false;
    bool for_each(pugi::xml_node& n) override {
      const char* name = n.name();
      // Any non-empty text, drawing, VML picture, embedded object, field or break counts as
      // content and stops the walk.
      if ((std::strcmp(name, "w:t") == 0 && *n.text().get()) || std::strcmp(name, "w:drawing") == 0 ||
          std::strcmp(name, "w:pict") == 0 || std::strcmp(name, "w:object") == 0 ||
          std::strcmp(name, "w:fldSimple") == 0 || std::strcmp(name, "w:instrText") == 0 ||
          std::strcmp(name, "w:br") == 0) {
        found = true;
        return false;
      }
      return true;
    }
  } finder;
  // traverse is not a const member, so a copy of the handle (same node) is walked.
  pugi::xml_node copy = p;
  copy.traverse(finder);
  return !finder.found;
}

class DocumentWriter {
 public:
  DocumentWriter(DocxPackage& package, pugi::xml_document& doc, Relationships& rels,
                 ContentTypes& types, const Layout& layout)
      : package_(package), doc_(doc), rels_(rels), types_(types), layout_(layout) {
    // Finds the largest wp:docPr id in the document so that new drawing ids start above it and
    // stay unique.
    struct MaxId : pugi::xml_tree_walker {
      long long most = 0;
      bool for_each(pugi::xml_node& n) override {
        if (std::strcmp(n.name(), "wp:docPr") == 0)
          most = std::max(most, n.attribute("id").as_llong());
        return true;
      }
    } walker;
    doc_.traverse(walker);
    nextDrawingId_ = walker.most;
  }

  // Replaces the placeholder's paragraph by the blocks. Pictures are asked for as the log
  // pages are laid in; false when the maker failed or the progress cancelled.
  bool place(const BlockSite& site, const std::vector<ReportBlock>& blocks,
             const WrittenReport& report, LogPictureMaker& pictures, const ReportProgress& progress,
             int& done, int total, bool& cancelled) {
    // Each block is inserted before the placeholder paragraph, which keeps their order, and the
    // placeholder goes at the end. On false the placeholder stays and the caller abandons the
    // whole document.
    pugi::xml_node p = site.paragraph;
    pugi::xml_node parent = p.parent();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const ReportBlock& b = blocks[i];
      switch (b.kind) {
        case BlockKind::Heading:
          writeHeading(parent.insert_child_before("w:p", p), b, layout_);
          break;
        case BlockKind::Paragraph:
          addRun(parent.insert_child_before("w:p", p), b.text, b.bold);
          break;
        case BlockKind::PageBreak: {
          pugi::xml_node r = parent.insert_child_before("w:p", p).append_child("w:r");
          r.append_child("w:br").append_attribute("w:type") = "page";
          break;
        }
        case BlockKind::Table:
          writeTable(parent.insert_child_before("w:tbl", p), b.table, layout_);
          // Two tables in a row would join into one: a paragraph keeps them apart.
          if (i + 1 < blocks.size()) parent.insert_child_before("w:p", p);
          break;
        case BlockKind::LogPages:
          if (!placeLogs(p, b, report, pictures, progress, done, total, cancelled)) return false;
          break;
      }
    }
    removePlaceholder(p);
    return true;
  }

 private:
  // The placeholder's paragraph goes, unless the document needs it: a table cell ends in a
  // paragraph, and a paragraph may close a section.
  void removePlaceholder(pugi::xml_node p) {
    pugi::xml_node parent = p.parent();
    // A cell's last block has to be a paragraph, so when no paragraph or table follows in the
    // cell, only its runs are removed. The same applies when the paragraph carries a section
    // break.
    const bool lastInCell = isElement(parent, "w:tc") && !p.next_sibling("w:p") &&
                            !p.next_sibling("w:tbl");
    if (lastInCell || p.child("w:pPr").child("w:sectPr")) {
      while (pugi::xml_node r = p.child("w:r")) p.remove_child(r);
      return;
    }
    parent.remove_child(p);
  }

  pugi::xml_node body() { return doc_.document_element().child("w:body"); }

  // The section the node lies in ends at the first paragraph holding a section after it,
  // else at the body's own.
  pugi::xml_node sectionOf(pugi::xml_node p) {
    // A null node means neither a closing paragraph nor a body sectPr follows.
    for (pugi::xml_node n = p; n; n = n.next_sibling()) {
      if (isElement(n, "w:p") && n.child("w:pPr").child("w:sectPr"))
        return n.child("w:pPr").child("w:sectPr");
      if (isElement(n, "w:sectPr")) return n;
    }
    return {};
  }

  // Prefixes the picture markup uses, added only where the root lacks them, so the template's own
  // declarations stay as they are.
  void ensureNamespaces() {
    pugi::xml_node root = doc_.document_element();
    for (const auto& [name, uri] : {std::pair{"xmlns:r", kNsR}, std::pair{"xmlns:wp", kNsWp},
                                    std::pair{"xmlns:a", kNsA}, std::pair{"xmlns:pic", kNsPic}})
      if (!root.attribute(name)) root.append_attribute(name) = uri;
  }

  // The empty header and footer of the log pages, so that the template's own (page numbers,
  // a running title) are not printed over the logs.
  void addLogSectionParts(pugi::xml_node sectPr) {
    // The header and footer parts are made once per document and shared by every log section.
    // Relationship targets drop the leading "word/".
    if (logHeaderId_.empty()) {
      int n = 0;
      const std::string header = freePartName(package_, "word/corvane-log-header", ".xml", n);
      package_.put(header, emptyHeaderFooter("w:hdr"));
      types_.addOverride(header, kTypeHeader);
      logHeaderId_ = rels_.add(kRelHeader, header.substr(5));
      n = 0;
      const std::string footer = freePartName(package_, "word/corvane-log-footer", ".xml", n);
      package_.put(footer, emptyHeaderFooter("w:ftr"));
      types_.addOverride(footer, kTypeFooter);
      logFooterId_ = rels_.add(kRelFooter, footer.substr(5));
    }
    // All three reference types are set, so no template header shows even with a distinct first
    // page or even pages.
    for (const char* type : {"default", "even", "first"}) {
      pugi::xml_node h = sectPr.append_child("w:headerReference");
      h.append_attribute("w:type") = type;
      h.append_attribute("r:id") = logHeaderId_.c_str();
    }
    for (const char* type : {"default", "even", "first"}) {
      pugi::xml_node f = sectPr.append_child("w:footerReference");
      f.append_attribute("w:type") = type;
      f.append_attribute("r:id") = logFooterId_.c_str();
    }
  }

  // Page margins are derived from the picture area on an A4 sheet of 2100 × 2970 tenths mm. With
  // the area {100,100,1900,2750}, the top, left and right margins are twipsOf(100) = 567, and the
  // bottom margin is twipsOf(2970 - 100 - 2750 - 20) = 567 as well. The header and footer
  // distances are 0.
  void fillLogSection(pugi::xml_node sectPr) {
    addLogSectionParts(sectPr);
    setVal(sectPr, "w:type", "nextPage");
    pugi::xml_node size = sectPr.append_child("w:pgSz");
    size.append_attribute("w:w") = kA4WidthTwips;
    size.append_attribute("w:h") = kA4HeightTwips;
    const LogPictureArea& a = kLogPictureArea;
    pugi::xml_node mar = sectPr.append_child("w:pgMar");
    mar.append_attribute("w:top") = twipsOf(a.top);
    mar.append_attribute("w:right") = twipsOf(2100 - a.left - a.width);
    mar.append_attribute("w:bottom") = twipsOf(2970 - a.top - a.height - kLogSlack);
    mar.append_attribute("w:left") = twipsOf(a.left);
    mar.append_attribute("w:header") = 0;
    mar.append_attribute("w:footer") = 0;
    mar.append_attribute("w:gutter") = 0;
    sectPr.append_child("w:cols").append_attribute("w:space") = 425;
  }

  // A paragraph holding nothing but the picture of a page.
  void logParagraph(pugi::xml_node p, bool breakBefore, const std::string& relId,
                    long long cx, long long cy) {
    // Every page but the first starts on a new page. The mark and run are 1 pt (size 2), and grid
    // snapping is off, so the line around the picture adds as little height as it can.
    pugi::xml_node pPr = p.append_child("w:pPr");
    if (breakBefore) pPr.append_child("w:pageBreakBefore");
    setVal(pPr, "w:snapToGrid", "0");
    setPlainSpacing(pPr);
    setVal(pPr, "w:jc", "left");
    pugi::xml_node mark = pPr.append_child("w:rPr");
    setVal(mark, "w:sz", "2");
    pugi::xml_node r = p.append_child("w:r");
    pugi::xml_node rPr = r.append_child("w:rPr");
    rPr.append_child("w:noProof");
    setVal(rPr, "w:sz", "2");
    // docPr and cNvPr share the id, which is unique in the document.
    const long long id = ++nextDrawingId_;
    const std::string name = "柱状图" + std::to_string(id);
    pugi::xml_node inl = r.append_child("w:drawing").append_child("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"}) inl.append_attribute(d) = 0;
    pugi::xml_node extent = inl.append_child("wp:extent");
    extent.append_attribute("cx") = cx;
    extent.append_attribute("cy") = cy;
    pugi::xml_node docPr = inl.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = name.c_str();
    inl.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks")
        .append_attribute("noChangeAspect") = 1;
    pugi::xml_node data = inl.append_child("a:graphic").append_child("a:graphicData");
    data.append_attribute("uri") = kNsPic;
    pugi::xml_node pic = data.append_child("pic:pic");
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = id;
    cNvPr.append_attribute("name") = name.c_str();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    // The embed points at the image relationship whose target finishPictures fills in later.
    fill.append_child("a:blip").append_attribute("r:embed") = relId.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node spPr = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = spPr.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = 0;
    off.append_attribute("y") = 0;
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = cx;
    ext.append_attribute("cy") = cy;
    pugi::xml_node geom = spPr.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
  }

  bool placeLogs(pugi::xml_node site, const ReportBlock& b, const WrittenReport& report,
                 LogPictureMaker& pictures, const ReportProgress& progress, int& done, int total,
                 bool& cancelled) {
    // No pages means nothing changes, not even the section layout.
    if (b.pages.empty()) return true;
    ensureNamespaces();
    pugi::xml_node parent = site.parent();
    const bool inBody = parent == body();
    // In the body the logs get a section of their own at the sheet's own place and scale;
    // elsewhere (a table cell) they are scaled to the text width.
    bool follows = false;  // something comes after the logs
    // Any later sibling that is not a sectPr and not an empty paragraph (a table counts) means
    // content follows the logs.
    if (inBody) {
      const pugi::xml_node textSection = sectionOf(site);
      for (pugi::xml_node n = site.next_sibling(); n; n = n.next_sibling())
        if (!isElement(n, "w:sectPr") && !isEmptyParagraph(n)) follows = true;
      // The paragraph before the logs ends the text's section (a new one when there is
      // none to take it).
      pugi::xml_node closing = site.previous_sibling();
      // The previous sibling can close the text's section only if it is a paragraph without a
      // section break of its own; otherwise an empty paragraph is inserted for it. A copy of the
      // text's section keeps that text's page setup.
      if (!isElement(closing, "w:p") || closing.child("w:pPr").child("w:sectPr"))
        closing = parent.insert_child_before("w:p", site);
      pugi::xml_node pPr = closing.child("w:pPr");
      if (!pPr) pPr = closing.prepend_child("w:pPr");
      if (textSection) pPr.append_copy(textSection);
      else pPr.append_child("w:sectPr");
      if (!follows) {
        // The logs end the document: the body's section becomes theirs, and empty
        // paragraphs after them (a blank page) go.
        while (site.next_sibling() && isEmptyParagraph(site.next_sibling()))
          parent.remove_child(site.next_sibling());
        // The body's final sectPr is replaced, so the last section of the document becomes the log
        // section.
        if (pugi::xml_node last = parent.child("w:sectPr")) parent.remove_child(last);
        fillLogSection(parent.append_child("w:sectPr"));
      }
    }
    const LogPictureArea& a = kLogPictureArea;
    long long cx = emuOf(a.width), cy = emuOf(a.height);
    if (!inBody) {
      // A twip is 635 EMU, and the height is scaled to keep the aspect. With a text width of 9071:
      // cx = 5,760,085 and cy = 9,900,000 × 5,760,085 / 6,840,000 = 8,336,965.
      const long long width = layout_.textWidth * 635LL;
      cy = cy * width / cx;
      cx = width;
    }
    pugi::xml_node lastParagraph;
    for (std::size_t i = 0; i < b.pages.size(); ++i) {
      const LogPage& page = b.pages[i];
      // A hole index outside the report fails like a picture that could not be drawn.
      if (page.hole >= report.holes.size()) return false;
      if (!pictures.add(report.holes[page.hole].data, page.page, report.numbering)) return false;
      // The picture's part is named when its format is known (finishPictures).
      const std::string relId = rels_.add(kRelImage, std::string());
      pictureRelations_.push_back(relId);
      lastParagraph = parent.insert_child_before("w:p", site);
      logParagraph(lastParagraph, i > 0, relId, cx, cy);
      ++done;
      // done counts pages across all blocks against the report's total; a false from progress sets
      // cancelled, so the caller reports Cancelled rather than a picture failure.
      if (progress && !progress(done, total)) {
        cancelled = true;
        return false;
      }
    }
    if (inBody && follows) {
      // Content after the logs goes on in the text's section: the last log paragraph
      // closes the logs' own.
      pugi::xml_node pPr = lastParagraph.child("w:pPr");
      // The log section closes at the last log paragraph, and the body's unchanged sectPr goes on
      // to govern what follows.
      fillLogSection(pPr.append_child("w:sectPr"));
    }
    return true;
  }

 public:
  std::size_t pictureCount() const { return pictureRelations_.size(); }

  // Puts the finished pictures into word/media, each named and typed by its format, and
  // points their relationships at them.
  void finishPictures(std::vector<std::string>& pictures) {
    int counter = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      // TIFF is recognised by its "II*" or "MM" byte-order start; anything else is stored as PNG.
      // The counter is shared, so numbers run on across both extensions.
      const bool tiff = pictures[i].rfind("II*", 0) == 0 || pictures[i].rfind("MM", 0) == 0;
      const char* extension = tiff ? "tiff" : "png";
      types_.addDefault(extension, tiff ? "image/tiff" : "image/png");
      const std::string name =
          freePartName(package_, "word/media/corvane-log-", std::string(".") + extension, counter);
      package_.put(name, std::move(pictures[i]), true);
      rels_.setTarget(pictureRelations_[i], name.substr(5));
    }
  }

 private:
  DocxPackage& package_;
  pugi::xml_document& doc_;
  Relationships& rels_;
  ContentTypes& types_;
  const Layout& layout_;
  long long nextDrawingId_ = 0;
  std::string logHeaderId_, logFooterId_;
  std::vector<std::string> pictureRelations_;
};

// Only parts directly under word/ named header… or footer… and ending in .xml qualify:
// "word/header1.xml" does, while a name with another '/' after "word/" or one ending in .rels does
// not.
bool isHeaderOrFooter(const std::string& name) {
  const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  return (starts("word/header") || starts("word/footer")) && name.size() > 4 &&
         name.compare(name.size() - 4, 4, ".xml") == 0 && name.find('/', 5) == std::string::npos;
}

// Unknown names and blocks not alone in their paragraph each become a warning, and the typed text
// is kept.
void warn(DocxResult& result, const PlaceholderScan& scan) {
  for (const std::string& n : scan.unknown)
    result.warnings.push_back("{{" + n + "}}" + docx_text::kUnknownPlaceholder);
  for (const std::string& n : scan.misplaced)
    result.warnings.push_back("{{" + n + "}}" + docx_text::kMisplacedBlock);
}

// Only '/' is treated as a separator.
std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DocxResult writeReportDocx(const std::string& templatePath, const WrittenReport& report,
                           LogPictureMaker& pictures, const std::string& outPath,
                           const ReportProgress& progress) {
  DocxResult result;
  // Every read or parse failure of the template returns the same status, with the template's file
  // name in the message.
  const auto unreadable = [&] {
    result.status = DocxStatus::TemplateUnreadable;
    result.error = docx_text::kTemplateUnreadable + fileNameOf(templatePath);
    return result;
  };
  DocxPackage package;
  if (!readDocxTemplate(templatePath, package)) return unreadable();
  pugi::xml_document doc;
  if (!parseXmlPart(package.find(kDocumentPart)->bytes, doc)) return unreadable();
  Relationships rels;
  ContentTypes types;
  if (!rels.load(package) || !types.load(package)) return unreadable();

  Layout layout;
  if (const ZipEntry* styles = package.find("word/styles.xml")) {
    pugi::xml_document s;
    if (parseXmlPart(styles->bytes, s)) {
      layout.heading2 = styleIdNamed(s, "heading 2");
      layout.heading3 = styleIdNamed(s, "heading 3");
    }
  }
  // The text width is the page width minus the left and right margins of the body's final section,
  // used only when above 1000 twips and not wider than the page. For 11906 - 1800 - 1800 that
  // gives 8306.
  if (pugi::xml_node sect = doc.document_element().child("w:body").child("w:sectPr")) {
    const int width = intAttribute(sect.child("w:pgSz"), "w:w", kA4WidthTwips);
    const int text = width - intAttribute(sect.child("w:pgMar"), "w:left", 0) -
                     intAttribute(sect.child("w:pgMar"), "w:right", 0);
    if (text > 1000 && text <= width) layout.textWidth = text;
  }

  // Known block names are added even when this report has no such block, so their placeholders are
  // taken as blocks. Such a site is then laid in from the empty list, which only removes its
  // paragraph.
  std::set<std::string> blockNames;
  for (const auto& [name, list] : report.blocks) blockNames.insert(name);
  for (const std::string& name : blockPlaceholders()) blockNames.insert(name);
  const PlaceholderScan scan = fillPlaceholders(doc.document_element(), report.fields, blockNames);
  warn(result, scan);
  // Headers and footers take the text placeholders; a block has no place there.
  for (ZipEntry& part : package.parts) {
    if (!isHeaderOrFooter(part.name)) continue;
    pugi::xml_document hf;
    // A header or footer that does not parse is left as it was.
    if (!parseXmlPart(part.bytes, hf)) continue;
    PlaceholderScan s = fillPlaceholders(hf.document_element(), report.fields, {});
    warn(result, s);
    part.bytes = xmlText(hf);
  }

  DocumentWriter writer(package, doc, rels, types, layout);
  const int total = report.logPageCount();
  int done = 0;
  bool cancelled = false;
  for (const BlockSite& site : scan.blocks) {
    const auto it = report.blocks.find(site.name);
    static const std::vector<ReportBlock> none;
    if (!writer.place(site, it == report.blocks.end() ? none : it->second, report, pictures,
                      progress, done, total, cancelled)) {
      // finish is still called so the maker ends its pending work; what it returns is dropped, and
      // its error becomes the result's.
      std::vector<std::string> ignored;
      std::string error;
      pictures.finish(ignored, error);
      result.status = cancelled ? DocxStatus::Cancelled : DocxStatus::PicturesFailed;
      result.error = error;
      return result;
    }
  }
  std::vector<std::string> pngs;  // the picture files, PNG or TIFF
  // The pictures are paired with the relationships by index, so a count mismatch fails the whole
  // report.
  if (!pictures.finish(pngs, result.error) || pngs.size() != writer.pictureCount()) {
    result.status = DocxStatus::PicturesFailed;
    return result;
  }
  writer.finishPictures(pngs);
  package.put(kDocumentPart, xmlText(doc));
  rels.save(package);
  types.save(package);
  // [Content_Types].xml first, as readers that stream the package expect.
  std::stable_partition(package.parts.begin(), package.parts.end(),
                        [](const ZipEntry& e) { return e.name == kContentTypesPart; });
  // The zip goes to a temporary path handed over by writeWholeFile; on failure the message names
  // outPath.
  const WholeFileStatus status = writeWholeFile(
      outPath, [&](const std::string& temporary) { return writeZip(temporary, package.parts); });
  if (status != WholeFileStatus::Written) {
    result.status = DocxStatus::OutputUnwritable;
    result.error = "无法写入文件：" + outPath;
  }
  return result;
}

}  // namespace corvane
