// The tidy pass over Qt's PDF output, on a small hand-made file laid out the way Qt writes
// one: the text map's radicals in all three entry forms, the subset tag carried to the
// font dictionaries, the cross-reference table pointing at every object afterwards.
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "ui/pdf_fonts.h"

using namespace corvane;

namespace {

std::string pdfWith(const std::string& textMap) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [] /Count 0 >>",
      "<< /Type /FontDescriptor\n/FontName /QABAAA+SongStyle\n/Flags 4 >>",
      "<< /Type /Font\n/Subtype /CIDFontType2\n/BaseFont /SongStyle\n/FontDescriptor 3 0 R >>",
      "<< /Length " + std::to_string(textMap.size()) + " >>\nstream\n" + textMap + "\nendstream",
      "<< /Type /Font\n/Subtype /Type0\n/BaseFont /SongStyle\n/DescendantFonts [4 0 R]\n/ToUnicode 5 0 R>>",
  };
  std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (std::size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class PdfFontsTest : public QObject {
  Q_OBJECT
 private slots:
  void radicalsBecomeIdeographsAndFontsCarryTheirTag() {
    // 工 drawn with the glyph of ⼯ (2F2F), 长 with ⻓ (2ED3), a range counting up through
    // the radicals ⼀ ⼁ (2F00, 2F01), and a plain 层 that stays.
    const std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
        "2 beginbfchar\n<2F2F> <2F2F>\n<0002> <5C42>\nendbfchar\n"
        "2 beginbfrange\n<0003> <0004> [<2ED3> <4E2D>]\n<0010> <0011> <2F00>\nendbfrange\n"
        "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    QTemporaryDir dir;
    const std::string source = dir.filePath("qt.pdf").toStdString();
    const std::string target = dir.filePath("tidy.pdf").toStdString();
    std::ofstream(source, std::ios::binary) << pdfWith(map);
    std::string reason;
    QCOMPARE(tidyPdfFonts(source, target, reason), PdfTidy::Tidied);
    const std::string out = readAll(target);
    // The glyph number 2F2F stays, its text becomes 工; the others likewise.
    QVERIFY(out.find("<2F2F> <5DE5>") != std::string::npos);
    QVERIFY(out.find("<0002> <5C42>") != std::string::npos);
    QVERIFY(out.find("<0003> <0004> [<957F> <4E2D>]") != std::string::npos);
    QVERIFY(out.find("<0010> <0011> [<4E00> <4E28>]") != std::string::npos);
    QCOMPARE(out.find("<2ED3>"), std::string::npos);
    // Both font dictionaries name the subset as its descriptor does.
    std::size_t tagged = 0;
    for (std::size_t at = out.find("/BaseFont /QABAAA+SongStyle"); at != std::string::npos;
         at = out.find("/BaseFont /QABAAA+SongStyle", at + 1))
      ++tagged;
    QCOMPARE(tagged, std::size_t(2));
    // Every object is where the table says, and the text map's length is its own.
    const std::size_t startxref = out.rfind("startxref");
    const std::size_t xref = std::stoul(out.substr(startxref + 10));
    QCOMPARE(out.compare(xref, 4, "xref"), 0);
    std::istringstream table(out.substr(xref));
    std::string word;
    table >> word >> word >> word;  // xref 0 7
    for (int object = 0; object <= 6; ++object) {
      std::string offset, generation, kind;
      table >> offset >> generation >> kind;
      if (kind != "n") continue;
      QVERIFY(out.compare(std::stoul(offset), std::to_string(object).size() + 6,
                          std::to_string(object) + " 0 obj") == 0);
    }
    const std::size_t lengthAt = out.find("/Length ");
    const std::size_t length = std::stoul(out.substr(lengthAt + 8));
    const std::size_t data = out.find("stream\n", lengthAt) + 7;
    QCOMPARE(out.compare(data + length, 10, "\nendstream"), 0);
  }

  void aFileNotLaidOutAsExpectedIsLeftAlone() {
    QTemporaryDir dir;
    const std::string target = dir.filePath("tidy.pdf").toStdString();
    std::string reason;
    for (const std::string& text : {std::string(), std::string("%PDF-1.4\nno table here\n"),
                                    std::string("%PDF-1.4\nstartxref\n999999\n%%EOF\n")}) {
      const std::string source = dir.filePath("odd.pdf").toStdString();
      std::ofstream(source, std::ios::binary | std::ios::trunc) << text;
      QCOMPARE(tidyPdfFonts(source, target, reason), PdfTidy::NotRecognised);
      QVERIFY(!QFile::exists(QString::fromStdString(target)));
    }
    QCOMPARE(tidyPdfFonts(dir.filePath("missing.pdf").toStdString(), target, reason),
             PdfTidy::Failed);
  }
};

QTEST_GUILESS_MAIN(PdfFontsTest)
#include "pdf_fonts_test.moc"
