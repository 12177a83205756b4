#include "chart/dxf_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "chart/chart_export.h"
#include "chart_fixture.h"

namespace corvane::test {
namespace {

// The document read back as a reader sees it: code/value pairs grouped into sections and
// records (a record starts at each code 0).
struct Record {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  std::string first(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return v;
    return {};
  }
  std::vector<std::string> all(int code) const {
    std::vector<std::string> out;
    for (const auto& [c, v] : groups)
      if (c == code) out.push_back(v);
    return out;
  }
  double number(int code) const { return std::stod(first(code)); }
};

struct Drawing {
  std::vector<std::string> sectionOrder;
  std::map<std::string, std::vector<Record>> sections;
  bool wellFormed = false;
  std::vector<Record> of(const std::string& section, const std::string& type) const {
    std::vector<Record> out;
    for (const Record& r : sections.at(section))
      if (r.type == type) out.push_back(r);
    return out;
  }
  std::string header(const std::string& variable, int code) const {
    // Header variables are (9, name) followed by their value groups, all in one record.
    const auto& groups = sections.at("HEADER").front().groups;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
      if (groups[i].first == 9 && groups[i].second == variable && groups[i + 1].first == code)
        return groups[i + 1].second;
    return {};
  }
};

Drawing parse(const std::string& text) {
  Drawing d;
  std::istringstream in(text);
  std::string codeLine, value;
  std::string section;
  bool ended = false;
  while (std::getline(in, codeLine) && std::getline(in, value)) {
    const int code = std::stoi(codeLine);
    if (ended) return d;  // nothing may follow EOF
    if (code == 0 && value == "SECTION") {
      if (!section.empty()) return d;
      std::getline(in, codeLine);
      std::getline(in, section);
      if (std::stoi(codeLine) != 2) return d;
      d.sectionOrder.push_back(section);
      // The header's variables form one record.
      if (section == "HEADER") d.sections[section].push_back(Record{"HEADER", {}});
      else d.sections[section];
      continue;
    }
    if (code == 0 && value == "ENDSEC") {
      section.clear();
      continue;
    }
    if (code == 0 && value == "EOF") {
      ended = section.empty();
      continue;
    }
    if (section.empty()) return d;
    auto& records = d.sections[section];
    if (code == 0 && section != "HEADER") records.push_back(Record{value, {}});
    else if (!records.empty()) records.back().groups.emplace_back(code, value);
    else return d;
  }
  d.wellFormed = ended;
  return d;
}

TEST(DxfText, EscapesWhatAReaderWouldTakeForCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"粉细砂：灰色", "粉细砂：灰色"},
      {"98%", "98%"},
      {"50%%d", "50%%%%%%d"},  // would read as a degree sign
      {"a^b", "a^ b"},
      {"a\nb\tc", "a^Jb^Ic"},
      {std::string("x\xFFy"), "x\xC3\xBFy"},  // a stray byte kept as its own character
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(dxfText(in), out) << in;
}

TEST(DxfSurface, PageInMillimetresOnNamedLayersAndReadsBack) {
  FakeCodec codec;
  DxfSurface dxf(codec, "ZK1-1");
  dxf.setPart(PagePart::Frame);
  dxf.setPenWidth(2);
  dxf.drawLine(120, 140, 760, 140);
  dxf.setPenWidth(0);
  dxf.setBrushColor(BrushColor::Black);
  dxf.drawRectangle(134, 1051, 140, 1059);
  dxf.setBrushColor(BrushColor::White);
  dxf.setFontHeight(40, true);
  dxf.writeAt(280, 91, "钻芯检测综合柱状图");
  {
    PartScope layers(dxf, PagePart::Layers);
    dxf.drawLine(0, 0, 840, 1188);
    dxf.setBrushColor(BrushColor::Black);
    dxf.drawPolygon({{220, 1051}, {226, 1051}, {223, 1059}});
    dxf.drawPolygon({{10, 10}, {20, 10}, {25, 20}, {15, 25}, {5, 20}});
    dxf.setBrushColor(BrushColor::White);
    dxf.fillRectangle(0, 0, 10, 10);  // white is the sheet: nothing drawn
    dxf.setFont(9, false);
    dxf.setInkColor(kBlueInk);
    dxf.writeAt(144, 1050, "ZK1");
    dxf.setInkColor(kBlackInk);
    dxf.writeAt(144, 1070, "");
  }
  EXPECT_EQ(dxf.part(), PagePart::Frame);
  {
    PartScope samples(dxf, PagePart::Samples);
    dxf.drawLine(300, 400, 320, 400);
  }
  const Drawing d = parse(dxf.document());
  ASSERT_TRUE(d.wellFormed);
  EXPECT_EQ(d.sectionOrder,
            (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  EXPECT_EQ(d.header("$ACADVER", 1), "AC1021");
  EXPECT_EQ(d.header("$INSUNITS", 70), "4");
  EXPECT_EQ(d.header("$EXTMAX", 10), "210.0");

  const auto lines = d.of("ENTITIES", "LINE");
  ASSERT_EQ(lines.size(), 3u);
  // y grows upwards from the sheet's lower edge: page unit 140 is 297 - 35 mm.
  EXPECT_EQ(lines[0].first(8), "frame");
  EXPECT_EQ(lines[0].number(10), 30.0);
  EXPECT_EQ(lines[0].number(20), 262.0);
  EXPECT_EQ(lines[0].number(11), 190.0);
  EXPECT_EQ(lines[0].first(370), "50");  // two units are half a millimetre
  EXPECT_EQ(lines[1].first(8), "layers");
  EXPECT_EQ(lines[1].number(20), 297.0);
  EXPECT_EQ(lines[1].number(21), 0.0);
  EXPECT_EQ(lines[2].first(8), "samples");

  // A black rectangle and a triangle are SOLIDs, another outline a solid HATCH; each with
  // its outline.
  const auto solids = d.of("ENTITIES", "SOLID");
  ASSERT_EQ(solids.size(), 2u);
  EXPECT_EQ(solids[0].first(8), "frame");
  EXPECT_EQ(solids[1].first(8), "layers");
  EXPECT_EQ(solids[1].first(12), solids[1].first(13));  // a triangle repeats its last corner
  const auto hatches = d.of("ENTITIES", "HATCH");
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0].first(2), "SOLID");
  EXPECT_EQ(hatches[0].first(93), "5");
  EXPECT_EQ(d.of("ENTITIES", "LWPOLYLINE").size(), 3u);

  // Texts on their layer in the Song style, placed on the baseline, UTF-8 as written.
  const auto texts = d.of("ENTITIES", "TEXT");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].first(1), "钻芯检测综合柱状图");
  EXPECT_EQ(texts[0].first(8), "text");
  EXPECT_EQ(texts[0].first(7), "宋体");
  EXPECT_EQ(texts[0].number(10), 70.0);
  EXPECT_NEAR(texts[0].number(20), 297 - (91 + 0.86 * 40) * 0.25, 1e-6);
  EXPECT_NEAR(texts[0].number(40), 40 * 0.25 * 0.7, 1e-6);
  EXPECT_EQ(texts[1].first(1), "ZK1");
  EXPECT_EQ(texts[1].first(420), "255");  // blue ink as a true colour
  EXPECT_EQ(texts[0].first(420), "");     // black is the layer's colour

  // The tables define every layer and style the entities name; the style names its face.
  std::set<std::string> layerNames;
  for (const Record& r : d.of("TABLES", "LAYER")) layerNames.insert(r.first(2));
  EXPECT_EQ(layerNames, (std::set<std::string>{"0", "frame", "text", "layers", "samples"}));
  bool song = false;
  for (const Record& r : d.of("TABLES", "STYLE"))
    if (r.first(2) == "宋体") song = r.first(3).find("CJK") != std::string::npos && r.first(1000) == "宋体";
  EXPECT_TRUE(song);

  // Handles are unique, below the seed, and every owner an entity names exists.
  std::set<std::string> handles;
  unsigned long highest = 0;
  for (const auto& [name, records] : d.sections)
    for (const Record& r : records) {
      const std::string h = r.type == "DIMSTYLE" ? r.first(105) : r.first(5);
      if (h.empty() || r.type == "HEADER" || r.type == "CLASS") continue;
      EXPECT_TRUE(handles.insert(h).second) << "handle " << h << " twice";
      highest = std::max(highest, std::stoul(h, nullptr, 16));
    }
  EXPECT_GT(std::stoul(d.header("$HANDSEED", 5), nullptr, 16), highest);
  for (const Record& r : d.sections.at("ENTITIES")) EXPECT_TRUE(handles.count(r.first(330))) << r.type;
}

TEST(DxfSurface, PicturesAreImagesReferringToFilesNamedOncePerPicture) {
  FakeCodec codec;
  DxfSurface dxf(codec, "ZK1-2");
  dxf.setPart(PagePart::Layers);
  const Image hatch = codec.decode(FakeCodec::picture(3, 2));
  dxf.drawImage(hatch, 261, 301, 63, 80);
  dxf.drawImage(hatch, 261, 401, 63, 80);
  dxf.copyImageRegion(codec.decode(FakeCodec::picture(20, 20, 0)), 0, 0, 9, 15, 288, 472);
  dxf.drawImage(Image{}, 261, 501, 63, 9);  // no picture: the sheet stays white
  ASSERT_EQ(dxf.pictures().size(), 2u);
  EXPECT_EQ(dxf.pictures()[0].fileName, "ZK1-2_1.png");
  EXPECT_EQ(dxf.pictures()[0].png, (Bytes{'P', 'N', 'G', 3, 2}));
  EXPECT_EQ(dxf.pictures()[1].fileName, "ZK1-2_2.png");

  const Drawing d = parse(dxf.document());
  ASSERT_TRUE(d.wellFormed);
  const auto images = d.of("ENTITIES", "IMAGE");
  ASSERT_EQ(images.size(), 3u);
  // The lower-left corner and one pixel's extent in millimetres.
  EXPECT_NEAR(images[0].number(10), 65.25, 1e-9);
  EXPECT_NEAR(images[0].number(20), 297 - 381 * 0.25, 1e-9);
  EXPECT_NEAR(images[0].number(11), 63 * 0.25 / 3, 1e-6);
  EXPECT_NEAR(images[0].number(22), 80 * 0.25 / 2, 1e-6);
  EXPECT_EQ(images[0].first(8), "layers");
  const auto defs = d.of("OBJECTS", "IMAGEDEF");
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].first(1), "ZK1-2_1.png");
  EXPECT_EQ(images[0].first(340), defs[0].first(5));
  EXPECT_EQ(images[1].first(340), defs[0].first(5));
  EXPECT_EQ(images[2].first(340), defs[1].first(5));
  // Each placed picture has its reactor, listed by its definition.
  const auto reactors = d.of("OBJECTS", "IMAGEDEF_REACTOR");
  ASSERT_EQ(reactors.size(), 3u);
  const auto listed = defs[0].all(330);
  EXPECT_NE(std::find(listed.begin(), listed.end(), images[1].first(360)), listed.end());
  EXPECT_EQ(reactors[0].first(330), images[0].first(5));
  // The pictures' dictionary names both definitions.
  bool named = false;
  for (const Record& r : d.of("OBJECTS", "DICTIONARY"))
    if (r.all(350) == std::vector<std::string>{defs[0].first(5), defs[1].first(5)}) named = true;
  EXPECT_TRUE(named);
  for (const Record& c : d.of("CLASSES", "CLASS"))
    if (c.first(1) == "IMAGE") EXPECT_EQ(c.first(91), "3");
}

TEST(DxfExport, WritesEachPageAndItsPicturesBesideIt) {
  ChartFixture f;
  f.patterns.patterns["砂"] = FakeCodec::picture(4, 4);
  f.addHole({.number = "ZK/1", .scale = 100, .ys = 2, .depth = 30.0f});
  f.addLayer("ZK/1", "1", 30.0f, "粉细砂：灰色", "90", "砂");
  std::vector<ExportHole> holes;
  std::string error;
  ASSERT_TRUE(exportHoleList(*f.project, {}, holes, error)) << error;
  std::vector<std::string> written;
  const std::string dir = f.dir.dir().string();
  ASSERT_TRUE(exportPages(*f.project, holes, dir, ".dxf", &f.patterns, &f.codec,
                          dxfPageWriter(f.codec), written, error))
      << error;
  ASSERT_EQ(written, (std::vector<std::string>{dir + "/ZK_1-1.dxf", dir + "/ZK_1-2.dxf"}));
  const Drawing d = parse(readFile(written[0]));
  ASSERT_TRUE(d.wellFormed);
  const auto defs = d.of("OBJECTS", "IMAGEDEF");
  ASSERT_FALSE(defs.empty());
  EXPECT_EQ(defs[0].first(1), "ZK_1-1_1.png");
  EXPECT_TRUE(std::filesystem::exists(dir + "/ZK_1-1_1.png"));
  // Every part of the page has its layer: the frame, the texts, the layer column.
  std::set<std::string> used;
  for (const Record& r : d.sections.at("ENTITIES")) used.insert(r.first(8));
  EXPECT_TRUE(used.count("frame") && used.count("text") && used.count("layers"));
  bool hole = false;
  for (const Record& t : d.of("ENTITIES", "TEXT")) hole = hole || t.first(1) == "ZK/1";
  EXPECT_TRUE(hole);

  // A folder that cannot be written is an error naming the file.
  written.clear();
  EXPECT_FALSE(exportPages(*f.project, holes, dir + "/missing", ".dxf", &f.patterns, &f.codec,
                           dxfPageWriter(f.codec), written, error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace corvane::test
