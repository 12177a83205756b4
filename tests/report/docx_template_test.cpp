/*
 * Tests fillPlaceholders directly on document XML parsed from strings. It covers placeholders
 * broken over runs by formatting, proofing marks or bookmarks, values with characters XML cannot
 * hold, names it does not know, and block names in the wrong place. fill parses a body, fills the
 * given fields with 工程概况表 and 柱状图 as the only block names, and returns the document and the scan
 * together. bodyXml and paragraphTexts read the result back as raw XML and as plain text.
 */
#include "report/docx_template.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

const char* kHead =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const char* kTail = "</w:body></w:document>";

std::string bodyXml(const pugi::xml_document& doc) {
  std::ostringstream out;
  for (pugi::xml_node n : doc.document_element().child("w:body").children())
    n.print(out, "", pugi::format_raw);
  return out.str();
}

// The text of each paragraph, runs joined, breaks as "\n" and tabs as "\t".
std::vector<std::string> paragraphTexts(const pugi::xml_document& doc) {
  std::vector<std::string> out;
  // Only direct w:r children are read. Text inside a hyperlink or a text box is left out, which is
  // why the hyperlink case checks the raw XML instead.
  for (pugi::xml_node p : doc.document_element().child("w:body").children("w:p")) {
    std::string text;
    for (pugi::xml_node r : p.children("w:r"))
      for (pugi::xml_node c : r.children()) {
        const std::string name = c.name();
        if (name == "w:t") text += c.text().get();
        if (name == "w:br") text += "\n";
        if (name == "w:tab") text += "\t";
      }
    out.push_back(text);
  }
  return out;
}

// xml_document cannot be copied, so fill hands back the document and its scan in one heap object.
struct Filled {
  pugi::xml_document doc;
  PlaceholderScan scan;
};

std::unique_ptr<Filled> fill(const std::string& body,
                             const std::map<std::string, std::string>& fields) {
  auto f = std::make_unique<Filled>();
  const std::string xml = kHead + body + kTail;
  EXPECT_TRUE(parseXmlPart(xml, f->doc)) << xml;
  // Only these two names count as blocks. Any other name not in fields is reported as unknown.
  f->scan = fillPlaceholders(f->doc.document_element(), fields, {"工程概况表", "柱状图"});
  return f;
}

std::string run(const std::string& text, const std::string& props = "") {
  return "<w:r>" + (props.empty() ? "" : "<w:rPr>" + props + "</w:rPr>") + "<w:t>" + text +
         "</w:t></w:r>";
}

TEST(DocxPlaceholders, FoundWhereverWordSplitTheRuns) {
  const std::map<std::string, std::string> fields = {{"工程名称", "滨江新区"}, {"检测单位", "中心"}};
  struct Case {
    const char* name;
    std::string paragraph;
    std::string text;
  };
  const Case cases[] = {
      {"one run", "<w:p>" + run("工程：{{工程名称}}。") + "</w:p>", "工程：滨江新区。"},
      {"name split over three runs",
       "<w:p>" + run("工程：{{工程") + run("名", "<w:b/>") + run("称}}。") + "</w:p>",
       "工程：滨江新区。"},
      {"braces split one by one",
       "<w:p>" + run("{") + run("{") + run("工程名称") + run("}") + run("}") + "</w:p>",
       "滨江新区"},
      {"proofing marks and bookmarks between the runs",
       "<w:p>" + run("{{工程") + "<w:proofErr w:type=\"spellStart\"/><w:bookmarkStart w:id=\"0\" "
       "w:name=\"a\"/>" + run("名称}}") + "<w:bookmarkEnd w:id=\"0\"/></w:p>",
       "滨江新区"},
      {"two in one run, one split", "<w:p>" + run("{{检测单位}}/{{工程") + run("名称}}") + "</w:p>",
       "中心/滨江新区"},
      {"blanks inside the braces", "<w:p>" + run("{{ 工程名称 }}") + "</w:p>", "滨江新区"},
      {"a lone brace stays", "<w:p>" + run("{ {{工程名称}} }") + "</w:p>", "{ 滨江新区 }"},
      {"inside a hyperlink",
       "<w:p><w:hyperlink>" + run("{{工程名称}}") + "</w:hyperlink></w:p>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fill(c.paragraph, fields);
    EXPECT_TRUE(f->scan.unknown.empty());
    const std::string xml = bodyXml(f->doc);
    EXPECT_EQ(xml.find("{{"), std::string::npos) << xml;
    // An empty expected text marks the hyperlink case, whose runs paragraphTexts skips. There the
    // raw XML is searched for the value.
    if (!c.text.empty()) EXPECT_EQ(paragraphTexts(f->doc).at(0), c.text) << xml;
    else EXPECT_NE(xml.find("滨江新区"), std::string::npos) << xml;
  }
  // Each run keeps its own formatting: the bold run of a split name ends empty, the value
  // takes the formatting of the run the placeholder starts in.
  auto f = fill("<w:p>" + run("{{工程", "<w:i/>") + run("名称}}", "<w:b/>") + "</w:p>", fields);
  pugi::xml_node first = f->doc.document_element().child("w:body").child("w:p").child("w:r");
  EXPECT_TRUE(first.child("w:rPr").child("w:i"));
  EXPECT_STREQ(first.child("w:t").text().get(), "滨江新区");
  EXPECT_STREQ(first.next_sibling("w:r").child("w:t").text().get(), "");
}

TEST(DocxPlaceholders, ValuesLandAsTyped) {
  const std::map<std::string, std::string> fields = {
      {"a", "<b> & \"q\" 'x'"},
      {"b", "第一行\r\n第二行\n\t缩进"},
      {"c", std::string("控制") + '\x01' + '\x1f' + "符" + '\x7f' + "\xff\xfe"},
      {"d", std::string(20000, 'x')},
  };
  auto f = fill("<w:p>" + run("{{a}}") + "</w:p><w:p>" + run("[{{b}}]") + "</w:p><w:p>" +
                    run("{{c}}") + "</w:p><w:p>" + run("{{d}}") + "</w:p>",
                fields);
  const auto texts = paragraphTexts(f->doc);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "<b> & \"q\" 'x'");
  // Both \r\n and \n come back as one break each, and the tab stays a tab.
  EXPECT_EQ(texts[1], "[第一行\n第二行\n\t缩进]");
  // Characters XML cannot hold are dropped, broken bytes become U+FFFD.
  EXPECT_EQ(texts[2], "控制符\x7f\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(texts[3], std::string(20000, 'x'));
  // What is written parses again.
  std::ostringstream out;
  f->doc.save(out, "", pugi::format_raw);
  pugi::xml_document again;
  EXPECT_TRUE(parseXmlPart(out.str(), again));
  EXPECT_EQ(paragraphTexts(again), texts);
}

TEST(DocxPlaceholders, UnknownAndMisplacedStayAsTyped) {
  // Paragraph 1 has an unknown name twice around a known one. Paragraph 2 has a block name split
  // over runs with spaces around it. Paragraph 3 has a block name after other text. Paragraph 4
  // has a block name alone.
  auto f = fill("<w:p>" + run("{{未知}} {{工程名称}} {{未知}}") + "</w:p>" +  //
                    "<w:p>" + run("  {{工程") + run("概况表}} ") + "</w:p>" +  //
                    "<w:p>" + run("见{{柱状图}}") + "</w:p>" +                 //
                    "<w:p>" + run("{{柱状图}}") + "</w:p>",
                {{"工程名称", "X"}});
  // 未知 appears twice but is reported once.
  EXPECT_EQ(f->scan.unknown, std::vector<std::string>{"未知"});
  EXPECT_EQ(f->scan.misplaced, std::vector<std::string>{"柱状图"});
  ASSERT_EQ(f->scan.blocks.size(), 2u);
  EXPECT_EQ(f->scan.blocks[0].name, "工程概况表");
  EXPECT_EQ(f->scan.blocks[1].name, "柱状图");
  const auto texts = paragraphTexts(f->doc);
  EXPECT_EQ(texts[0], "{{未知}} X {{未知}}");
  EXPECT_EQ(texts[2], "见{{柱状图}}");
}

TEST(DocxPlaceholders, TextBoxParagraphsAreTheirOwn) {
  // A text box inside a run holds paragraphs of its own; the outer paragraph's text does
  // not run into them.
  auto f = fill("<w:p>" + run("{{工程") +
                    "<w:r><w:pict><w:txbxContent><w:p>" + run("{{工程名称}}") +
                    "</w:p></w:txbxContent></w:pict></w:r>" + run("名称}}") + "</w:p>",
                {{"工程名称", "X"}});
  const std::string xml = bodyXml(f->doc);
  EXPECT_EQ(xml.find("{{"), std::string::npos) << xml;
  EXPECT_EQ(std::count(xml.begin(), xml.end(), 'X'), 2) << xml;
}

}  // namespace
}  // namespace corvane
