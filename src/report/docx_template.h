#pragma once
// Report templates: a .docx package read whole into memory, and the placeholders in its
// WordprocessingML found and filled. A placeholder is "{{name}}"; Word splits what the user
// typed into several runs after editing (spell checking, a changed font, a paste), so the
// text of a paragraph is read across its runs and a placeholder spanning several runs is
// replaced in the first and cut out of the others, keeping each run's formatting.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "common/zip_archive.h"

namespace corvane {

// The parts of a package in their order.
struct DocxPackage {
  std::vector<ZipEntry> parts;

  ZipEntry* find(const std::string& name);
  bool has(const std::string& name) const;
  void put(const std::string& name, std::string bytes, bool store = false);
};

inline constexpr const char* kDocumentPart = "word/document.xml";
inline constexpr const char* kContentTypesPart = "[Content_Types].xml";
inline constexpr const char* kDocumentRelsPart = "word/_rels/document.xml.rels";

// Reads a template: a zip holding [Content_Types].xml and a word/document.xml that parses.
// False for anything else (missing file, no zip, a part missing, broken XML).
bool readDocxTemplate(const std::string& path, DocxPackage& package);

// Parses a part; false for broken XML.
bool parseXmlPart(const std::string& bytes, pugi::xml_document& doc);
std::string xmlText(const pugi::xml_document& doc);

// A block placeholder standing alone in its paragraph.
struct BlockSite {
  pugi::xml_node paragraph;
  std::string name;
};

struct PlaceholderScan {
  std::vector<BlockSite> blocks;       // in document order
  std::vector<std::string> unknown;    // names left as typed, each once
  std::vector<std::string> misplaced;  // block names sharing their paragraph with text
};

// Replaces the text placeholders under root with their values (a value's line breaks and
// tabs become Word's own), and lists the block placeholders found alone in a paragraph.
// A name that is neither a field nor a block, and a block placeholder with other text in
// its paragraph, stay as typed and are reported.
PlaceholderScan fillPlaceholders(pugi::xml_node root,
                                 const std::map<std::string, std::string>& fields,
                                 const std::set<std::string>& blockNames);

// Writes text into a run after `after` (or as the run's last content when after is null):
// w:t pieces with xml:space="preserve", "\n" as w:br and "\t" as w:tab. Characters XML
// cannot hold are dropped and broken UTF-8 becomes U+FFFD, so that any stored text gives a
// document Word opens.
void appendRunText(pugi::xml_node run, const std::string& text);

// A text made fit for XML 1.0: valid UTF-8, without the control characters XML forbids
// (tab, line feed and carriage return are kept).
std::string xmlSafeText(const std::string& text);

}  // namespace corvane
