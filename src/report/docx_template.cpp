/*
 * Reads a .docx template whole into a list of zip parts, checks that its main document, content
 * types and, when present, relationships parse, and fills "{{name}}" placeholders in the parsed
 * WordprocessingML. fillPlaceholders takes each paragraph, joins the text of its own w:t nodes
 * while keeping the start offset of each, and finds placeholders in the joined text. It then maps
 * each replacement back onto the w:t pieces it spans. Only the changed pieces are rewritten,
 * through xmlSafeText, with line breaks and tabs becoming w:br and w:tab siblings.
 */
#include "report/docx_template.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/gbk.h"
#include "common/text.h"

namespace corvane {

namespace {

// Limit passed to each zip read of a template part (64 MiB); a failed read of any part makes
// readDocxTemplate return false.
constexpr std::size_t kMaxTemplatePartBytes = std::size_t{64} << 20;

bool isElement(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// The w:t nodes of a paragraph in document order, leaving out those of paragraphs nested
// in it (text boxes), which are paragraphs of their own.
void collectTexts(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (isElement(child, "w:p")) continue;
    if (isElement(child, "w:t")) {
      out.push_back(child);
      continue;
    }
    collectTexts(child, out);
  }
}

// Unlike collectTexts this descends into paragraphs, so a nested paragraph is listed after the one
// holding it and is filled on its own.
void collectParagraphs(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (isElement(child, "w:p")) out.push_back(child);
    collectParagraphs(child, out);
  }
}

struct Match {
  std::size_t begin = 0, end = 0;  // the braces included
  std::string name;
};

// Every "{{name}}" of a text: the nearest "{{" before each "}}".
std::vector<Match> findPlaceholders(const std::string& text) {
  std::vector<Match> out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find("{{", pos);
    if (open == std::string::npos) break;
    const std::size_t close = text.find("}}", open + 2);
    if (close == std::string::npos) break;
    // Searching back from the "}}" takes the nearest "{{", so in "{{a {{b}}" the match is "{{b}}"
    // at offset 4 and the first pair stays text.
    const std::size_t begin = text.rfind("{{", close);
    // "{{{x}}" leaves its first brace as text.
    const std::string_view inner(text.data() + begin + 2, close - begin - 2);
    if (inner.find('{') == std::string_view::npos && inner.find('}') == std::string_view::npos)
      out.push_back({begin, close + 2, std::string(trimmed(inner))});
    pos = close + 2;
  }
  return out;
}

// Replaces [begin, end) of the joined texts with value: the value goes where the range
// starts, the rest of the range is cut out of the pieces it spans.
void replaceRange(std::vector<std::string>& texts, const std::vector<std::size_t>& starts,
                  std::vector<bool>& touched, std::size_t begin, std::size_t end,
                  const std::string& value) {
  // The last piece whose start is at or before the offset; an empty piece shares its start with
  // the next, so an offset resolves to the later piece.
  const auto pieceOf = [&](std::size_t offset) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                    starts.begin() - 1);
  };
  const std::size_t first = pieceOf(begin);
  const std::size_t last = pieceOf(end - 1);
  std::string& head = texts[first];
  if (first == last) {
    // Within one piece, e.g. "Pile {{no}}:" starting at 10 with the range [15, 21): "Pile " is
    // kept, the value inserted, and ":" kept.
    head = head.substr(0, begin - starts[first]) + value + head.substr(end - starts[first]);
    touched[first] = true;
    return;
  }
  // Across pieces, the first keeps its text before begin plus the value, pieces in between are
  // emptied but stay, and the last keeps what follows end, so each run keeps its own formatting.
  head = head.substr(0, begin - starts[first]) + value;
  touched[first] = true;
  for (std::size_t k = first + 1; k < last; ++k) {
    texts[k].clear();
    touched[k] = true;
  }
  texts[last] = texts[last].substr(end - starts[last]);
  touched[last] = true;
}

void setPreserved(pugi::xml_node t, const std::string& text) {
  t.text().set(text.c_str());
  if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

// Rewrites a w:t with new text; line breaks and tabs become siblings of their own.
void rewriteText(pugi::xml_node t, const std::string& text) {
  const std::string safe = xmlSafeText(text);
  if (safe.find_first_of("\n\t") == std::string::npos) {
    setPreserved(t, safe);
    return;
  }
  // Pieces go into the w:t's parent, each after the last node placed, and the original is removed
  // at the end; "a\nb" becomes w:t "a", w:br, w:t "b" where it stood.
  pugi::xml_node run = t.parent();
  pugi::xml_node at = t;
  std::string piece;
  const auto flush = [&] {
    if (piece.empty()) return;
    pugi::xml_node n = run.insert_child_after("w:t", at);
    setPreserved(n, piece);
    at = n;
    piece.clear();
  };
  for (char c : safe) {
    if (c == '\n' || c == '\t') {
      flush();
      at = run.insert_child_after(c == '\n' ? "w:br" : "w:tab", at);
    } else {
      piece += c;
    }
  }
  flush();
  run.remove_child(t);
}

}  // namespace

ZipEntry* DocxPackage::find(const std::string& name) {
  for (ZipEntry& e : parts)
    if (e.name == name) return &e;
  return nullptr;
}

bool DocxPackage::has(const std::string& name) const {
  return std::any_of(parts.begin(), parts.end(), [&](const ZipEntry& e) { return e.name == name; });
}

void DocxPackage::put(const std::string& name, std::string bytes, bool store) {
  if (ZipEntry* e = find(name)) {
    e->bytes = std::move(bytes);
    e->store = store;
    return;
  }
  parts.push_back({name, std::move(bytes), store});
}

bool parseXmlPart(const std::string& bytes, pugi::xml_document& doc) {
  // parse_ws_pcdata_single keeps a whitespace-only text node that is an element's only child, so a
  // w:t holding just a space survives; bytes are always read as UTF-8.
  return doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                         pugi::encoding_utf8);
}

std::string xmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

bool readDocxTemplate(const std::string& path, DocxPackage& package) {
  package = DocxPackage{};
  ZipArchive zip(path);
  if (!zip.isOpen()) return false;
  for (const std::string& name : zip.names()) {
    ZipEntry e;
    e.name = name;
    if (!zip.read(name, e.bytes, kMaxTemplatePartBytes)) return false;
    package.parts.push_back(std::move(e));
  }
  const ZipEntry* document = package.find(kDocumentPart);
  const ZipEntry* types = package.find(kContentTypesPart);
  if (!document || !types) return false;
  // The parsed trees only validate and are then discarded: document.xml needs a w:document root
  // with a w:body, and a failure leaves the parts read so far in package.
  pugi::xml_document doc;
  if (!parseXmlPart(document->bytes, doc) || !isElement(doc.document_element(), "w:document") ||
      !doc.document_element().child("w:body"))
    return false;
  pugi::xml_document typesDoc;
  if (!parseXmlPart(types->bytes, typesDoc)) return false;
  if (const ZipEntry* rels = package.find(kDocumentRelsPart)) {
    pugi::xml_document relsDoc;
    if (!parseXmlPart(rels->bytes, relsDoc)) return false;
  }
  return true;
}

std::string xmlSafeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    char32_t cp = gbk::decodeUtf8(text, pos);
    if (pos - at == 1 && cp >= 0x80) cp = 0xFFFD;  // a byte that starts no character
    if (cp == '\r') {
      // "\r\n" and a lone "\r" are one line break.
      if (pos < text.size() && text[pos] == '\n') continue;
      cp = '\n';
    }
    // XML 1.0's character ranges without carriage return, which was already turned into a line
    // feed; anything else, such as U+000B, surrogates or U+FFFE, is dropped.
    const bool allowed = cp == '\t' || cp == '\n' || (cp >= 0x20 && cp <= 0xD7FF) ||
                         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (allowed) gbk::appendUtf8(out, cp);
  }
  return out;
}

void appendRunText(pugi::xml_node run, const std::string& text) {
  pugi::xml_node t = run.append_child("w:t");
  rewriteText(t, text);
}

PlaceholderScan fillPlaceholders(pugi::xml_node root,
                                 const std::map<std::string, std::string>& fields,
                                 const std::set<std::string>& blockNames) {
  PlaceholderScan scan;
  // Shared by unknown and block names, the latter prefixed "block:", so each list names a name
  // once over the whole root, while blocks are listed at every site.
  std::set<std::string> reported;
  std::vector<pugi::xml_node> paragraphs;
  collectParagraphs(root, paragraphs);
  for (const pugi::xml_node& p : paragraphs) {
    std::vector<pugi::xml_node> nodes;
    collectTexts(p, nodes);
    std::vector<std::string> texts;
    std::vector<std::size_t> starts;
    std::string joined;
    // E.g. pieces "{{na" and "me}}" give starts 0 and 4 and joined "{{name}}", one match spanning
    // both.
    for (const pugi::xml_node& n : nodes) {
      starts.push_back(joined.size());
      texts.emplace_back(n.text().get());
      joined += texts.back();
    }
    const std::vector<Match> matches = findPlaceholders(joined);
    if (matches.empty()) continue;
    for (const Match& m : matches) {
      if (fields.count(m.name)) continue;
      if (blockNames.count(m.name)) {
        // The trimmed paragraph text must be exactly the placeholder as typed; block placeholders
        // are only recorded, never replaced here, and a field name wins over a block name.
        if (trimmed(joined) == std::string_view(joined).substr(m.begin, m.end - m.begin))
          scan.blocks.push_back({p, m.name});
        else if (reported.insert("block:" + m.name).second)
          scan.misplaced.push_back(m.name);
      } else if (reported.insert(m.name).second) {
        scan.unknown.push_back(m.name);
      }
    }
    // Only pieces replaceRange changed are rewritten, so untouched w:t nodes keep their text and
    // attributes.
    std::vector<bool> touched(texts.size(), false);
    // From the last to the first, so that the offsets of those before stay valid.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m)
      if (const auto f = fields.find(m->name); f != fields.end())
        replaceRange(texts, starts, touched, m->begin, m->end, f->second);
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (touched[i]) rewriteText(nodes[i], texts[i]);
  }
  return scan;
}

}  // namespace corvane
