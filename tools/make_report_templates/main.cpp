// Makes a report template (.docx) from its readable source: the package's parts as XML
// files in a folder, and the document's body as text, one paragraph a line.
//
//   make_report_template PARTS_DIR SOURCE.txt OUT.docx
//
// A line of the source starts with its paragraph style in brackets ([封面标题], [一级], ...)
// or holds body text; [空行] is an empty paragraph, [分页] a page break, and a line starting
// with ";" is a note that does not go into the template. Every XML part is checked and
// written without its indentation.
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/zip_archive.h"
#include "report/docx_template.h"

namespace fs = std::filesystem;
using corvane::ZipEntry;

namespace {

constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The paragraph styles a line may name, and the style ids they stand for in styles.xml.
const std::map<std::string, std::string>& styles() {
  static const std::map<std::string, std::string> s = {
      {"封面标题", "Title"},    {"封面副标题", "Subtitle"}, {"封面", "CoverLine"},
      {"一级", "Heading1"},     {"二级", "Heading2"},       {"三级", "Heading3"},
      {"正文", ""},             {"落款", "Signature"}};
  return s;
}

bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string rawXml(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// The body of word/document.xml from the source lines; false with a message for a line
// that names no style.
bool buildDocument(const std::string& source, pugi::xml_document& doc, std::string& error) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child("w:document");
  root.append_attribute("xmlns:w") = kNsW;
  root.append_attribute("xmlns:r") = kNsR;
  pugi::xml_node body = root.append_child("w:body");
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::string style;
    std::string text = line;
    if (line[0] == '[') {
      const auto close = line.find(']');
      if (close == std::string::npos) {
        error = "line " + std::to_string(number) + ": no closing bracket";
        return false;
      }
      const std::string tag = line.substr(1, close - 1);
      text = line.substr(close + 1);
      pugi::xml_node p = body.append_child("w:p");
      if (tag == "空行") continue;
      if (tag == "分页") {
        p.append_child("w:r").append_child("w:br").append_attribute("w:type") = "page";
        continue;
      }
      const auto it = styles().find(tag);
      if (it == styles().end()) {
        error = "line " + std::to_string(number) + ": unknown style [" + tag + "]";
        return false;
      }
      if (!it->second.empty())
        p.append_child("w:pPr").append_child("w:pStyle").append_attribute("w:val") =
            it->second.c_str();
      if (!text.empty()) corvane::appendRunText(p.append_child("w:r"), text);
      continue;
    }
    corvane::appendRunText(body.append_child("w:p").append_child("w:r"), text);
  }
  // A4 portrait, 25 mm margins; the header and footer on every page but the cover.
  pugi::xml_node sect = body.append_child("w:sectPr");
  pugi::xml_node header = sect.append_child("w:headerReference");
  header.append_attribute("w:type") = "default";
  header.append_attribute("r:id") = "rId4";
  pugi::xml_node footer = sect.append_child("w:footerReference");
  footer.append_attribute("w:type") = "default";
  footer.append_attribute("r:id") = "rId5";
  pugi::xml_node size = sect.append_child("w:pgSz");
  size.append_attribute("w:w") = 11906;
  size.append_attribute("w:h") = 16838;
  pugi::xml_node margins = sect.append_child("w:pgMar");
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
    margins.append_attribute(side) = 1417;
  margins.append_attribute("w:header") = 851;
  margins.append_attribute("w:footer") = 851;
  margins.append_attribute("w:gutter") = 0;
  sect.append_child("w:cols").append_attribute("w:space") = 425;
  sect.append_child("w:titlePg");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_report_template PARTS_DIR SOURCE.txt OUT.docx\n";
    return 2;
  }
  const fs::path parts = argv[1];
  std::vector<ZipEntry> entries;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(parts))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    ZipEntry e;
    e.name = fs::relative(f, parts).generic_string();
    std::string bytes;
    pugi::xml_document doc;
    if (!readFile(f, bytes) || !doc.load_buffer(bytes.data(), bytes.size(),
                                                pugi::parse_default | pugi::parse_ws_pcdata_single)) {
      std::cerr << "make_report_template: cannot read " << f << "\n";
      return 1;
    }
    e.bytes = rawXml(doc);
    entries.push_back(std::move(e));
  }
  std::string source;
  if (!readFile(argv[2], source)) {
    std::cerr << "make_report_template: cannot read " << argv[2] << "\n";
    return 1;
  }
  pugi::xml_document document;
  std::string error;
  if (!buildDocument(source, document, error)) {
    std::cerr << "make_report_template: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  entries.push_back({"word/document.xml", rawXml(document), false});
  // [Content_Types].xml first.
  std::stable_partition(entries.begin(), entries.end(),
                        [](const ZipEntry& e) { return e.name == "[Content_Types].xml"; });
  std::error_code ec;
  fs::create_directories(fs::path(argv[3]).parent_path(), ec);
  const std::string out = argv[3];
  const std::string temporary = out + ".part";
  if (!corvane::writeZip(temporary, entries)) {
    std::cerr << "make_report_template: cannot write " << out << "\n";
    fs::remove(temporary, ec);
    return 1;
  }
  fs::rename(temporary, out, ec);
  if (ec) {
    std::cerr << "make_report_template: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
