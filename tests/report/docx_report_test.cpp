/*
 * Runs writeReportDocx on small templates built in a temporary folder and checks the .docx package
 * it writes. The checks cover filled and escaped text placeholders, a table block, an empty block
 * that disappears, and one picture per log page from a fake picture maker, placed in a section of
 * its own. The failure cases check that each failing status leaves the earlier output file as it
 * was and leaves no extra file behind. A last test scans the shipped templates for placeholders
 * the report code does not know.
 */
#include "report/docx_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/zip_archive.h"
#include "report/docx_template.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The smallest content-types part. The BadTemplates test shows a package without one is refused as
// unreadable.
const char* kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
    "Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

// The 1417 margins are the template's own section. The tests use them to tell it apart from the
// logs' section with 567.
std::string documentXml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body +
         "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1417\" "
         "w:bottom=\"1417\" w:left=\"1417\"/></w:sectPr></w:body></w:document>";
}

std::string para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// Hands out a fixed picture for every page and counts what it was asked.
class FakePictures : public LogPictureMaker {
 public:
  void setFormat(LogPictureFormat) override {}
  // Records each page asked for. With failAt set, add returns false when the count reaches failAt:
  // failAt 2 makes the second page fail.
  bool add(const ChartPageData&, int page, const PageNumbering&) override {
    pages.push_back(page);
    return !failAt || static_cast<int>(pages.size()) < failAt;
  }
  // Returns one fake PNG per recorded page. Any failAt also fails finish, and finished counts
  // calls so a test can see finish was still reached after a failing add.
  bool finish(std::vector<std::string>& pngs, std::string& error) override {
    ++finished;
    pngs.assign(pages.size(), std::string("\x89PNG fake", 9));
    if (failAt) error = "failed";
    return failAt == 0;
  }
  std::vector<int> pages;
  int failAt = 0;
  int finished = 0;
};

// The field value has <, > and & to test escaping. 校对意见 is an empty block. The log block lists {0,
// p} for p from 1 to logPages, with one hole behind it.
WrittenReport sampleReport(int logPages) {
  WrittenReport r;
  r.fields = {{"工程名称", "工程<甲>&乙"}};
  ReportBlock table;
  table.kind = BlockKind::Table;
  table.table.widths = {1, 2};
  table.table.headerRows = 1;
  table.table.rows = {{{"桩号"}, {"值"}}, {{"1#"}, {"30.5"}}};
  r.blocks["受检桩汇总表"] = {table};
  r.blocks["校对意见"] = {};
  ReportBlock logs;
  logs.kind = BlockKind::LogPages;
  r.holes.resize(1);
  for (int p = 1; p <= logPages; ++p) logs.pages.push_back({0, p});
  r.blocks["柱状图"] = {logs};
  return r;
}

class DocxReportTest : public ::testing::Test {
 protected:
  std::string makeTemplate(const std::string& body, const std::string& name = "t.docx") {
    const std::string path = dir.path(name);
    EXPECT_TRUE(writeZip(path, {{"[Content_Types].xml", kTypes}, {"word/document.xml", documentXml(body)}}));
    return path;
  }
  // The parts of a written package.
  std::map<std::string, std::string> parts(const std::string& path) {
    std::map<std::string, std::string> out;
    ZipArchive zip(path);
    EXPECT_TRUE(zip.isOpen());
    for (const std::string& n : zip.names()) EXPECT_TRUE(zip.read(n, out[n]));
    return out;
  }
  test::TempDir dir;
};

TEST_F(DocxReportTest, FillsTheTemplateAndAddsOnePicturePerPage) {
  const std::string t = makeTemplate(para("{{工程名称}}") + para("{{受检桩汇总表}}") +
                                     para("{{校对意见}}") + para("附件") + para("{{柱状图}}") +
                                     "<w:p/>");
  FakePictures pictures;
  const std::string out = dir.path("out.docx");
  std::vector<int> progress;
  // Each progress call is packed into one number, done * 10 + total, so 13 means page 1 of 3.
  const DocxResult r = writeReportDocx(t, sampleReport(3), pictures, out, [&](int done, int total) {
    progress.push_back(done * 10 + total);
    return true;
  });
  ASSERT_EQ(r.status, DocxStatus::Written) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(pictures.pages, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(progress, (std::vector<int>{13, 23, 33}));
  auto p = parts(out);
  ZipArchive zip(out);
  // [Content_Types].xml has to be the first entry in the package.
  EXPECT_EQ(zip.names().front(), "[Content_Types].xml");
  int media = 0;
  for (const auto& [name, bytes] : p)
    if (name.rfind("word/media/", 0) == 0) {
      ++media;
      EXPECT_EQ(bytes, std::string("\x89PNG fake", 9));
    }
  EXPECT_EQ(media, 3);
  pugi::xml_document doc;
  ASSERT_TRUE(parseXmlPart(p.at("word/document.xml"), doc));
  const std::string xml = p.at("word/document.xml");
  // No placeholder braces are left anywhere in the document.
  EXPECT_EQ(xml.find("{{"), std::string::npos);
  EXPECT_NE(xml.find("工程&lt;甲&gt;&amp;乙"), std::string::npos);
  pugi::xml_node body = doc.document_element().child("w:body");
  EXPECT_EQ(std::distance(body.children("w:tbl").begin(), body.children("w:tbl").end()), 1);
  // The logs close the document: the body's own section is theirs, with empty headers;
  // the paragraph before them ("附件") closes the text's section with the template's page.
  pugi::xml_node last = body.last_child();
  ASSERT_STREQ(last.name(), "w:sectPr");
  EXPECT_TRUE(last.child("w:headerReference"));
  // The logs' section uses a left margin of 567. The template's section keeps 1417.
  EXPECT_STREQ(last.child("w:pgMar").attribute("w:left").value(), "567");
  int drawings = 0, sections = 0;
  for (pugi::xml_node n : body.children("w:p")) {
    if (n.child("w:r").child("w:drawing")) ++drawings;
    if (pugi::xml_node s = n.child("w:pPr").child("w:sectPr")) {
      ++sections;
      EXPECT_STREQ(s.child("w:pgMar").attribute("w:left").value(), "1417");
      EXPECT_STREQ(n.child("w:r").child("w:t").text().get(), "附件");
    }
  }
  EXPECT_EQ(drawings, 3);
  EXPECT_EQ(sections, 1);
  // The empty 校对意见 took its paragraph with it, and the trailing empty one went.
  EXPECT_EQ(std::distance(body.children("w:p").begin(), body.children("w:p").end()), 2 + 3);
  // Every picture is related and typed.
  const std::string& rels = p.at("word/_rels/document.xml.rels");
  std::size_t images = 0;
  for (std::size_t at = rels.find("relationships/image"); at != std::string::npos;
       at = rels.find("relationships/image", at + 1))
    ++images;
  EXPECT_EQ(images, 3u);
  EXPECT_NE(p.at("[Content_Types].xml").find("Extension=\"png\""), std::string::npos);
  EXPECT_NE(p.at("[Content_Types].xml").find("header+xml"), std::string::npos);
}

TEST_F(DocxReportTest, ContentAfterTheLogsKeepsTheTextSection) {
  const std::string t = makeTemplate(para("{{柱状图}}") + para("后记"));
  FakePictures pictures;
  const std::string out = dir.path("out.docx");
  // The progress callback is left at its default.
  ASSERT_EQ(writeReportDocx(t, sampleReport(2), pictures, out).status, DocxStatus::Written);
  pugi::xml_document doc;
  ASSERT_TRUE(parseXmlPart(parts(out).at("word/document.xml"), doc));
  pugi::xml_node body = doc.document_element().child("w:body");
  std::vector<std::string> margins;
  for (pugi::xml_node n : body.children("w:p"))
    if (pugi::xml_node s = n.child("w:pPr").child("w:sectPr"))
      margins.push_back(s.child("w:pgMar").attribute("w:left").value());
  // The text's section before the logs, the logs' own after their last page, and the
  // template's for what follows.
  EXPECT_EQ(margins, (std::vector<std::string>{"1417", "567"}));
  EXPECT_STREQ(body.child("w:sectPr").child("w:pgMar").attribute("w:left").value(), "1417");
}

TEST_F(DocxReportTest, UnknownPlaceholdersAreWarnedAbout) {
  // {{甲方}} is unknown, and {{柱状图}} shares its paragraph with 见. Both stay as typed, and no log
  // picture is requested.
  const std::string t = makeTemplate(para("{{工程名称}}{{甲方}}") + para("见{{柱状图}}"));
  FakePictures pictures;
  const DocxResult r = writeReportDocx(t, sampleReport(1), pictures, dir.path("o.docx"));
  ASSERT_EQ(r.status, DocxStatus::Written);
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"{{甲方}}无法识别，已按原文保留。",
                                                  "{{柱状图}}须单独占一段，已按原文保留。"}));
  EXPECT_TRUE(pictures.pages.empty());
}

TEST_F(DocxReportTest, BadTemplatesAndTargetsWriteNothing) {
  const std::string out = dir.path("out.docx");
  // An existing output file, so the test can check that no failure overwrites it.
  test::writeFile(out, "old report");
  test::writeFile(dir.path("text.docx"), "not a zip");
  ASSERT_TRUE(writeZip(dir.path("nodoc.docx"), {{"[Content_Types].xml", kTypes}}));
  ASSERT_TRUE(writeZip(dir.path("broken.docx"),
                       {{"[Content_Types].xml", kTypes}, {"word/document.xml", "<w:document><w:body>"}}));
  ASSERT_TRUE(writeZip(dir.path("notypes.docx"), {{"word/document.xml", documentXml("")}}));
  // A missing file, a non-zip, a zip without the document part, broken XML and a zip without
  // content types. Each is TemplateUnreadable with its name in the error, and no picture is asked
  // for.
  for (const char* name : {"missing.docx", "text.docx", "nodoc.docx", "broken.docx", "notypes.docx"}) {
    SCOPED_TRACE(name);
    FakePictures pictures;
    const DocxResult r = writeReportDocx(dir.path(name), sampleReport(2), pictures, out);
    EXPECT_EQ(r.status, DocxStatus::TemplateUnreadable);
    EXPECT_EQ(r.error, std::string("报告模板无法读取：") + name);
    EXPECT_TRUE(pictures.pages.empty());
    EXPECT_EQ(test::readFile(out), "old report");
  }
  const std::string t = makeTemplate(para("{{柱状图}}"));
  {
    FakePictures pictures;
    pictures.failAt = 2;
    // Page 2 fails, so the status is PicturesFailed, yet finish is still called once.
    EXPECT_EQ(writeReportDocx(t, sampleReport(3), pictures, out).status, DocxStatus::PicturesFailed);
    EXPECT_EQ(pictures.finished, 1);
  }
  {
    FakePictures pictures;
    // The callback returns false once done reaches 2, which cancels the write.
    EXPECT_EQ(writeReportDocx(t, sampleReport(3), pictures, out,
                              [](int done, int) { return done < 2; })
                  .status,
              DocxStatus::Cancelled);
  }
  {
    FakePictures pictures;
    // Writing into a missing folder fails without creating that folder.
    EXPECT_EQ(writeReportDocx(t, sampleReport(1), pictures, dir.path("no/such/folder/r.docx")).status,
              DocxStatus::OutputUnwritable);
    EXPECT_FALSE(fs::exists(dir.path("no")));
  }
  EXPECT_EQ(test::readFile(out), "old report");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.dir())) files += e.is_regular_file();
  // The five template files written here plus out.docx.
  EXPECT_EQ(files, 6u);  // the templates and the old report: no temporary file left
}

TEST(ShippedTemplates, EveryPlaceholderIsKnown) {
  for (const char* name : {"报告模板.docx", "报告模板-汇总.docx"}) {
    SCOPED_TRACE(name);
    DocxPackage package;
    // CORVANE_BIN_DIR points at the build's output directory, where the FORM folder with the
    // shipped templates sits.
    ASSERT_TRUE(readDocxTemplate(std::string(CORVANE_BIN_DIR) + "/FORM/" + name, package));
    pugi::xml_document doc;
    ASSERT_TRUE(parseXmlPart(package.find(kDocumentPart)->bytes, doc));
    // Every text placeholder a report fills, with a value that shows where it went.
    std::map<std::string, std::string> fields;
    for (const char* f : {"工程名称", "建设单位", "检测单位", "报告日期", "受检桩数", "钻孔数"})
      fields[f] = "值";
    const std::set<std::string> blocks(blockPlaceholders().begin(), blockPlaceholders().end());
    const PlaceholderScan scan = fillPlaceholders(doc.document_element(), fields, blocks);
    // Every field and block name is supplied. Nothing may be unknown or misplaced, and every block
    // name has to appear at least once.
    EXPECT_TRUE(scan.unknown.empty()) << scan.unknown.front();
    EXPECT_TRUE(scan.misplaced.empty());
    std::set<std::string> found;
    for (const BlockSite& s : scan.blocks) found.insert(s.name);
    EXPECT_EQ(found, blocks);
    // Chinese text in 宋体, digits in a Latin face.
    const std::string styles = package.find("word/styles.xml")->bytes;
    EXPECT_NE(styles.find("w:eastAsia=\"宋体\""), std::string::npos);
    EXPECT_NE(styles.find("w:ascii=\"Times New Roman\""), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane
