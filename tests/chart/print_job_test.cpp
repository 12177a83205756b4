// The printed sheets on the recording surface: the paper profile's coordinates, page
// numbers, the order of holes and copies on the sheets, and what a job leaves alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/chart_data_reader.h"
#include "chart/chart_profile.h"
#include "chart/print_job.h"
#include "chart/text_widths.h"
#include "chart_fixture.h"
#include "records/current_hole.h"
#include "store/schema.h"

namespace corvane::test {
namespace {

// The sheets of a recording, split at every new sheet.
std::vector<std::vector<DrawCall>> sheetsOf(const RecordingSurface& s) {
  std::vector<std::vector<DrawCall>> sheets(1);
  for (const DrawCall& c : s.calls()) {
    if (c.op == "newPage") sheets.emplace_back();
    else sheets.back().push_back(c);
  }
  return sheets;
}

// A sheet as "hole/page": the hole number written in its value place (650 - 135,
// 780 - 292) and the page from the log's own label.
std::string sheetName(const std::vector<DrawCall>& sheet) {
  std::string hole, page;
  for (const DrawCall& c : sheet) {
    if (c.op != "writeAt") continue;
    if (c.args == std::vector<int>{515, 488}) hole = c.text;
    const auto at = c.text.find("(本孔");
    if (at != std::string::npos) page = c.text.substr(at + 7, c.text.find('/') - at - 7);
  }
  return hole + "/" + page;
}

std::vector<PrintedHole> prepared(ChartFixture& f, const std::vector<std::string>& holes) {
  std::vector<PrintedHole> out;
  EXPECT_EQ(preparePrint(*f.project, holes, out), PrintPreparation::Ready);
  return out;
}

void setNumbering(ChartFixture& f, const char* mode, const char* first, const char* font) {
  ProjectSettings settings(f.project->db());
  ASSERT_TRUE(settings.write("插入页码", mode));
  ASSERT_TRUE(settings.write("起始页", first));
  ASSERT_TRUE(settings.write("插入页码字体", font));
}

// Three holes of 2, 1 and 3 pages at 1:100 (18.5 m a page).
void threeHoles(ChartFixture& f) {
  f.addHole({.number = "H1", .sx = 1, .ys = 2, .depth = 30});
  f.addHole({.number = "H2", .sx = 2, .ys = 1, .depth = 10});
  f.addHole({.number = "H3", .sx = 3, .ys = 3, .depth = 50});
  f.addLayer("H1", "1", 30, "混凝土：灰色");
  f.addLayer("H2", "1", 10, "混凝土：灰色");
  f.addLayer("H3", "1", 50, "混凝土：灰色");
}

TEST(PrintJob, SheetOrderForCollatedAndUncollatedCopies) {
  ChartFixture f;
  threeHoles(f);
  const auto holes = prepared(f, {"H1", "H2", "H3"});
  const PageNumbering labels{.logLabel = true};
  const std::vector<std::string> once = {"H1/1", "H1/2", "H2/1", "H3/1", "H3/2", "H3/3"};
  struct Case {
    bool collate;
    std::vector<std::string> sheets;
  };
  std::vector<std::string> collated = once;
  collated.insert(collated.end(), once.begin(), once.end());
  const Case cases[] = {
      {true, collated},
      {false, {"H1/1", "H1/2", "H1/1", "H1/2", "H2/1", "H2/1", "H3/1", "H3/2", "H3/3", "H3/1",
               "H3/2", "H3/3"}},
  };
  for (const Case& c : cases) {
    RecordingSurface s;
    ChartImages images(nullptr, nullptr);
    EXPECT_EQ(printSheets(s, *f.project, holes, 2, c.collate, images, labels), 12);
    EXPECT_EQ(sheetCount(holes, 2), 12);
    // A new sheet only between pages: none before the first, none after the last.
    ASSERT_FALSE(s.calls().empty());
    EXPECT_NE(s.calls().front().op, "newPage");
    EXPECT_NE(s.calls().back().op, "newPage");
    std::vector<std::string> names;
    for (const auto& sheet : sheetsOf(s)) names.push_back(sheetName(sheet));
    EXPECT_EQ(names, c.sheets) << "collate " << c.collate;
  }
}

// The rows are read while the sheets are drawn, a batch of holes at a time: a job longer
// than a batch, with a hole named twice and a hole without pages, prints every hole's own
// sheets in job order, for either order of copies.
TEST(PrintJob, JobsLongerThanABatchPrintEveryHoleInOrder) {
  ChartFixture f;
  const int n = static_cast<int>(ChartDataReader::kBatch) + 12;
  std::vector<std::string> numbers;
  for (int i = 1; i <= n; ++i) {
    const std::string no = "K" + std::to_string(i);
    // Every fifth hole has two pages, the rest one.
    const bool two = i % 5 == 0;
    f.addHole({.number = no, .sx = i, .ys = two ? 2 : 1, .depth = two ? 30.0f : 10.0f});
    f.addLayer(no, "1", two ? 30 : 10, "混凝土：灰色");
    numbers.push_back(no);
  }
  f.addHole({.number = "K0", .sx = n + 1, .ys = 0, .depth = 0});
  numbers.insert(numbers.begin() + 3, "K0");
  numbers.push_back("K7");
  const auto holes = prepared(f, numbers);
  ASSERT_EQ(holes.size(), numbers.size());
  std::vector<std::string> once;
  for (const PrintedHole& h : holes)
    for (int p = 1; p <= h.pages; ++p) once.push_back(h.number + "/" + std::to_string(p));
  for (const bool collate : {true, false}) {
    std::vector<std::string> want;
    if (collate) {
      want = once;
      want.insert(want.end(), once.begin(), once.end());
    } else {
      for (const PrintedHole& h : holes)
        for (int c = 0; c < 2; ++c)
          for (int p = 1; p <= h.pages; ++p) want.push_back(h.number + "/" + std::to_string(p));
    }
    RecordingSurface s;
    ChartImages images(nullptr, nullptr);
    const PageNumbering labels{.logLabel = true};
    EXPECT_EQ(printSheets(s, *f.project, holes, 2, collate, images, labels),
              static_cast<int>(want.size()));
    std::vector<std::string> names;
    for (const auto& sheet : sheetsOf(s)) names.push_back(sheetName(sheet));
    EXPECT_EQ(names, want) << "collate " << collate;
  }
}

TEST(PrintJob, PageNumbersFollowTheSettings) {
  ChartFixture f;
  threeHoles(f);
  // Hole H1's first sheet: page 1 of 6 in the project; its label "第1页(本孔1/2)，共6页"
  // is 10.138 ems, 286.1 units at 8 points, and ends at the frame's right edge 650 + 1250,
  // 780 - 435.
  const std::string label = "writeAt(1614,345,\"第1页(本孔1/2)，共6页\")";
  struct Case {
    const char* mode;
    const char* first;
    const char* font;
    bool labelShown;
    std::string number;  // the report page number at (1850, 2700); empty: none
    int fontPoints;
  };
  const Case cases[] = {
      {"0", "5", "13", false, "", 13},
      {"1", "5", "13", true, "", 13},
      {"2", "5", "13", false, "5", 13},
      {"3", "5", "20", true, "5", 20},
      {"2", "-2", "abc", false, "-2", 13},  // typed texts, never validated: read sensibly
      {"2", "", "0", false, "1", 13},
      {"4", "5", "13", false, "", 13},
  };
  for (const Case& c : cases) {
    setNumbering(f, c.mode, c.first, c.font);
    const PageNumbering numbering = readPageNumbering(*f.project);
    RecordingSurface s;
    ChartImages images(nullptr, nullptr);
    const auto holes = prepared(f, {"H1"});
    printSheets(s, *f.project, holes, 1, true, images, numbering);
    const auto sheet = sheetsOf(s).front();
    bool hasLabel = false;
    std::string number;
    int points = 0;
    for (const DrawCall& d : sheet) {
      if (d.str() == label) {
        hasLabel = true;
        EXPECT_EQ(d.fontPoints, 8);
      }
      if (d.op == "writeAt" && d.args == std::vector<int>{1850, 2700}) {
        number = d.text;
        points = d.fontPoints;
      }
    }
    EXPECT_EQ(hasLabel, c.labelShown) << c.mode;
    EXPECT_EQ(number, c.number) << c.mode << " " << c.first;
    if (!c.number.empty()) EXPECT_EQ(points, c.fontPoints) << c.font;
  }
}

TEST(PrintJob, PaperHeaderFrameAndTexts) {
  ChartFixture f;
  f.addHole({.number = "ZK1", .scale = 100, .depth = 5});
  f.addLayer("ZK1", "1", 5, "混凝土：灰色");
  f.addHole({.number = "ZK2", .scale = 50, .sx = 2, .depth = 5});
  f.addLayer("ZK2", "1", 5, "混凝土：灰色");
  f.addSample("ZK2", "标贯", 1, 1.3f, "", nullptr, 12);
  RecordingSurface s;
  ChartImages images(nullptr, nullptr);
  printSheets(s, *f.project, prepared(f, {"ZK1"}), 1, true, images, {});
  // Frame lines at y -400, 1850 and -200 in pen 3, the thin rules in pen 2; no outline.
  for (const char* line : {"drawLine(300,380,1900,380)", "drawLine(300,2630,1900,2630)",
                           "drawLine(300,580,1900,580)", "drawLine(300,380,300,2630)",
                           "drawLine(1900,380,1900,2630)"}) {
    ASSERT_TRUE(s.has(line)) << line;
    for (const DrawCall& c : s.calls())
      if (c.str() == line) EXPECT_EQ(c.penWidth, 3) << line;
  }
  for (const char* line : {"drawLine(300,430,1900,430)", "drawLine(650,580,650,2630)",
                           "drawLine(900,480,900,2630)", "drawLine(500,380,500,580)",
                           "drawLine(1600,480,1600,580)"}) {
    ASSERT_TRUE(s.has(line)) << line;
    for (const DrawCall& c : s.calls())
      if (c.str() == line) EXPECT_EQ(c.penWidth, 2) << line;
  }
  EXPECT_TRUE(s.callsOf("drawRectangle").size() == 1u);  // the legend's sample mark only
  // Without tests the caption's divider sits at -102 and the caption reads 芯样编号 only,
  // centred in the column 1550..1750 by the face's widths: 4 ems at 10 points, 141.1 wide.
  EXPECT_TRUE(s.has("drawLine(1560,678,1740,678)"));
  EXPECT_TRUE(s.has("writeAt(1580,635,\"芯样编号\")"));
  EXPECT_TRUE(s.writesOf("或标贯击数").empty());
  EXPECT_TRUE(s.writesOf("砼/岩芯").empty());
  // Title, header texts and values, scale, footer and legend.
  const DrawCall title = s.writesOf("钻芯检测综合柱状图").at(0);
  EXPECT_EQ(title.args, (std::vector<int>{690, 250}));
  EXPECT_EQ(title.fontPoints, 26);
  EXPECT_TRUE(title.bold);
  EXPECT_TRUE(s.has("writeAt(315,385,\"检测单位\")"));
  EXPECT_TRUE(s.has("writeAt(515,388,\"某检测中心\")"));
  EXPECT_TRUE(s.has("writeAt(1265,538,\"5.00m\")"));
  EXPECT_TRUE(s.has("writeAt(684,690,\"1:100\")"));  // 2.383 ems at 11 points, centred in 650..810
  EXPECT_TRUE(s.has("drawRectangle(335,2658,350,2678)"));
  EXPECT_TRUE(s.has("drawPolygon(550,2658,570,2658,560,2678)"));
  EXPECT_EQ(s.writesOf("：取样位置").at(0).fontPoints, 8);
  // With tests: the divider at -100 and both caption lines.
  s.reset();
  printSheets(s, *f.project, prepared(f, {"ZK2"}), 1, true, images, {});
  EXPECT_TRUE(s.has("drawLine(1560,680,1740,680)"));
  EXPECT_TRUE(s.has("writeAt(1580,600,\"芯样编号\")"));
  EXPECT_TRUE(s.has("writeAt(1562,635,\"或标贯击数\")"));  // 5 ems: 176.4 wide
  EXPECT_TRUE(s.has("writeAt(693,690,\"1:50\")"));
}

TEST(PrintJob, LayersAndSamplesWithThePaperValues) {
  ChartFixture f;
  f.patterns.patterns["砂"] = FakeCodec::picture(4, 4);
  f.patterns.symbols["中风化"] = FakeCodec::picture(9, 15);
  f.addHole({.number = "ZK1", .top = 12.5f, .depth = 8});
  f.addLayer("ZK1", "1", 5, "溶洞：空洞", "95");
  f.addLayer("ZK1", "2", 5.1f, "粉细砂：灰色", "80", "砂", "中风化");
  f.addLayer("ZK1", "3", 8, "岩石：完整", "100");
  f.addSample("ZK1", "岩样", 1, 1.5f, "1-1", "30.2");
  f.addSample("ZK1", "标贯", 6, 6.5f, "", nullptr, 12);
  RecordingSurface s;
  ChartImages images(&f.patterns, &f.codec);
  printSheets(s, *f.project, prepared(f, {"ZK1"}), 1, true, images, {});
  // Layer 1 ends at 780 + 5 m x 100: boundary, number row 30 above it, its texts centred
  // in their columns by the face's widths at 9 points (31.75 units an em), rounded up.
  const char* expected[] = {
      "drawLine(300,1280,810,1280)",
      "writeAt(318,1250,\"1\")",          // 0.471 em in 300..350
      "writeAt(369,1250,\"7.50\")",       // 1.991 em in 350..450
      "writeAt(469,1250,\"5.00\")",       // 1.999 em in 450..550
      "writeAt(569,1250,\"5.00\")",       // thickness in 550..650
      "writeAt(920,790,\"溶洞：空洞\")",   // description at t + 10
      "writeAt(838,1250,\"95\")",         // 1.12 em in 810..900
      "drawLine(810,1280,1550,1280)",
      // Karst triangles: 16 wide, 15 deep, every 28 from X + 2 (the screen's name rule).
      "drawPolygon(652,780,668,780,660,795)",
      "drawPolygon(792,1280,808,1280,800,1265)",
      // Layer 2 is 0.1 m (10 units): its row is stacked under layer 1's with a leader.
      "writeAt(317,1285,\"2\")",
      "drawLine(300,1315,638,1315)",
      "drawLine(638,1315,650,1290)",
      "drawLine(650,1290,810,1290)",
      "writeAt(726,1285,\"fx\")",          // sand code at (X + 76, (t + b) / 2)
      // Samples: mark, label line, number, range and strength.
      "drawRectangle(768,895,783,915)",
      "drawLine(1560,905,1735,905)",
      // Number, range and blow count centred in 1550..1750, the strength in 1750..1900.
      "writeAt(1630,870,\"1-1\")",
      "writeAt(1574,910,\"1.00～1.50\")",
      "writeAt(1794,890,\"30.2\")",
      "drawPolygon(680,1395,700,1395,690,1415)",
      "writeAt(1618,1370,\"12击\")",
  };
  for (const char* line : expected) EXPECT_TRUE(s.has(line)) << line;
  // Hatches inside the layer edges; the weathering corner scaled to 20 x 38.
  bool hatch = false, symbol = false;
  for (const DrawCall& c : s.callsOf("drawImage")) {
    if (c.args == std::vector<int>{652, 1282, 156, 6}) hatch = true;
    if (c.args == std::vector<int>{720, 1265, 20, 38}) symbol = c.imageWidth == 9 && c.imageHeight == 15;
  }
  EXPECT_TRUE(hatch);
  EXPECT_TRUE(symbol);
  // Descriptions in 10 points, the rest of the column in 9.
  EXPECT_EQ(s.writesOf("溶洞：空洞").at(0).fontPoints, 10);
  EXPECT_EQ(s.writesOf("30.2").at(0).fontPoints, 9);
}

TEST(PrintJob, HolesWithoutDepthAndTheHoleOnShow) {
  ChartFixture f;
  threeHoles(f);
  // A new hole: no depth, no layers, a stored YS of 0. It prints its one page and counts
  // in every page number, as on screen and in the exports.
  f.addHole({.number = "H0", .sx = 4, .ys = 0, .depth = 0});
  std::vector<PrintedHole> holes;
  EXPECT_EQ(preparePrint(*f.project, {}, holes), PrintPreparation::NothingToPrint);
  std::string missing;
  EXPECT_EQ(preparePrint(*f.project, {"H2", "H9"}, holes, &missing), PrintPreparation::UnknownHole);
  EXPECT_EQ(missing, "H9");
  // A stored page count past the layers ends the hole on its last drawn page.
  ASSERT_TRUE(f.project->db().execute("UPDATE 桩号孔号表 SET YS=5 WHERE 孔号='H2'"));

  const auto rowOf = [&f](const char* number) {
    CurrentHole row;
    EXPECT_TRUE(row.load(*f.project, holeId(*f.project, number)));
    return row;
  };
  const auto storedPages = [&f] {
    return f.project->db().scalarText("select YS from 桩号孔号表 where 孔号='H2'");
  };
  const CurrentHole before = rowOf("H2");
  ASSERT_EQ(storedPages(), "5");
  holes = prepared(f, {"H0", "H2", "H0"});
  ASSERT_EQ(holes.size(), 3u);
  EXPECT_EQ(holes[0].pages, 1);
  EXPECT_EQ(holes[1].pages, 1);
  EXPECT_EQ(sheetCount(holes, 2), 6);
  RecordingSurface s;
  ChartImages images(nullptr, nullptr);
  EXPECT_EQ(printSheets(s, *f.project, holes, 2, false, images, {.logLabel = true}), 6);
  EXPECT_EQ(s.callsOf("newPage").size(), 5u);
  // 2 + 1 + 3 pages before it: the new hole's page is the seventh of seven.
  EXPECT_EQ(s.writesOf("第7页(本孔1/1)，共7页").size(), 4u);
  EXPECT_EQ(s.writesOf("第3页(本孔1/1)，共7页").size(), 2u);
  // Printing reads the holes and writes nothing back, not even the page count it cut short.
  EXPECT_EQ(storedPages(), "5");
  EXPECT_EQ(rowOf("H2").ti, before.ti);
  EXPECT_FALSE(f.project->isChanged());
}

// Where a written text lies on a sheet by the face's widths: its em box.
struct PaperText {
  double left, top, right, bottom;
  std::string text;
};

std::vector<PaperText> paperTexts(const std::vector<DrawCall>& sheet) {
  std::vector<PaperText> texts;
  for (const DrawCall& c : sheet) {
    if (c.op != "writeAt") continue;
    const double em = c.fontPoints ? c.fontPoints * paperProfile().unitsPerPoint : c.fontHeight;
    texts.push_back({static_cast<double>(c.args[0]), static_cast<double>(c.args[1]),
                     c.args[0] + textEms(c.text, c.bold) * em, c.args[1] + em, c.text});
  }
  return texts;
}

TEST(PrintJob, NoPaperTextCrossesAColumnLineOrAnotherText) {
  ChartFixture f;
  // Long typed values, a deep hole at 1:200 with negative elevations, depths past 100 m,
  // Latin text in the descriptions, long sample numbers: what ran over the lines on paper.
  const auto id = f.addHole({.number = "ZK12-3#重复2", .scale = 200, .top = -20.5f, .depth = 120});
  ASSERT_TRUE(f.project->db().execute(
      "UPDATE 桩号孔号表 SET 工程名称=?, 检测单位=?, 设计桩径='1.80', 设计强度='C35P8水下', "
      "检测=?, 校对=?, 开孔日期='2026年01月06日' WHERE id=?",
      {"滨江新区商业综合体一期桩基工程（含地下车库及人防工程）钻芯法检测及桩身完整性与承载力验证",
       "市建设工程质量检测中心有限公司第三分公司桩基检测部", "刘志强、王建国、张晓明、李卫东",
       "陈海涛、赵德明、孙立新、周国平", static_cast<long long>(id)}));
  const std::string concrete =
      "混凝土：灰白色，连续、完整，胶结好，骨料分布均匀，断口吻合，芯样侧表面光滑，呈长柱状，"
      "局部见少量气孔（孔径2～5mm），WWW MMM 0000000000 ABCDEFGHIJ";
  f.addLayer("ZK12-3#重复2", "1", 12.35f, concrete, "100.0", "", "桩身");
  f.addLayer("ZK12-3#重复2", "12", 12.45f, "沉渣：灰黑色", "80.0", "", "沉渣");
  f.addLayer("ZK12-3#重复2", "1234", 99.85f, concrete + concrete, "99.5");
  f.addLayer("ZK12-3#重复2", "5", 119.95f, "中风化泥质粉砂岩：紫红色，" + concrete, "100.0");
  f.addSample("ZK12-3#重复2", "砼样", 1.21f, 1.61f, "1", "35.2");
  f.addSample("ZK12-3#重复2", "砼样", 1.35f, 1.75f, "12-3-重复", "135.25");
  f.addSample("ZK12-3#重复2", "标贯", 12.5f, 12.8f, "", nullptr, 123);
  f.addSample("ZK12-3#重复2", "岩样", 100.25f, 100.65f, "1-12-3", "44.1");
  f.addSample("ZK12-3#重复2", "岩样", 108.05f, 118.65f, "S5", "9.4");
  RecordingSurface s;
  ChartImages images(nullptr, nullptr);
  const auto holes = prepared(f, {"ZK12-3#重复2"});
  ASSERT_EQ(holes[0].pages, 4);
  ASSERT_EQ(printSheets(s, *f.project, holes, 1, true, images, {.logLabel = true, .reportNumber = true}), 4);

  for (const auto& sheet : sheetsOf(s)) {
    struct Rule {
      int x, top, bottom;
    };
    std::vector<Rule> rules;
    for (const DrawCall& c : sheet)
      if (c.op == "drawLine" && c.args[0] == c.args[2])
        rules.push_back({c.args[0], std::min(c.args[1], c.args[3]), std::max(c.args[1], c.args[3])});
    const std::vector<PaperText> texts = paperTexts(sheet);
    ASSERT_GT(texts.size(), 40u);
    for (const PaperText& t : texts) {
      // Clear of every column line beside it by at least 0.3 mm.
      for (const Rule& r : rules)
        if (r.top < t.bottom && r.bottom > t.top)
          EXPECT_FALSE(r.x > t.left - 3 && r.x < t.right + 3)
              << t.text << " [" << t.left << ", " << t.right << "] and the line at " << r.x;
      // Never over another text (their em boxes may touch by a unit).
      for (const PaperText& u : texts)
        if (&u != &t && u.left < t.right - 1 && t.left < u.right - 1 && u.top < t.bottom - 1 &&
            t.top < u.bottom - 1)
          ADD_FAILURE() << t.text << " over " << u.text;
    }
  }
  // Descriptions are broken to the column by the face's widths: the 36-byte lines of the
  // screen run past the column at 10 points on paper, the sheet's own lines do not.
  const float room = 900 - 270 - 6;
  const auto width = [](const std::string& line) { return profileTextWidth(paperProfile(), line, 10, false); };
  const auto byBytes = splitDescription(concrete);
  EXPECT_TRUE(std::any_of(byBytes.begin(), byBytes.end(),
                          [&](const std::string& l) { return width(l) > room; }));
  for (const std::string& line : splitDescriptionToWidth(concrete, room / (10 * paperProfile().unitsPerPoint))) {
    EXPECT_LE(width(line), room) << line;
    EXPECT_EQ(s.writesOf(line).at(0).args[0], 920) << line;
  }
}

TEST(PrintJob, PaperLegendTextsFollowTheirMarks) {
  ChartFixture f;
  f.addHole({.number = "ZK1", .depth = 5});
  f.addLayer("ZK1", "1", 5, "混凝土：灰色");
  RecordingSurface s;
  ChartImages images(nullptr, nullptr);
  printSheets(s, *f.project, prepared(f, {"ZK1"}), 1, true, images, {});
  // The square ends at 650 - 300, the triangle at 650 - 80: each text begins 10 after its
  // mark, as the screen's text begins 4 screen units (10 paper units) after its square.
  EXPECT_TRUE(s.has("drawRectangle(335,2658,350,2678)"));
  EXPECT_TRUE(s.has("writeAt(360,2653,\"：取样位置\")"));
  EXPECT_TRUE(s.has("drawPolygon(550,2658,570,2658,560,2678)"));
  EXPECT_TRUE(s.has("writeAt(580,2653,\"：标贯位置\")"));
  EXPECT_EQ(s.writesOf("：标贯位置").at(0).fontPoints, 8);
  // The screen keeps its one text.
  int page = 1;
  f.draw(holeId(*f.project, "ZK1"), page);
  EXPECT_TRUE(f.surface.has("writeAt(144,1050,\"：取样位置     ：标贯位置\")"));
}

TEST(PrintJob, CopiesAreWholeNumbersFromOne) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"1", 1}, {" 3 ", 3}, {"999", 999}, {"0", std::nullopt}, {"-1", std::nullopt},
      {"1000", std::nullopt}, {"abc", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
      {"2x", std::nullopt}};
  for (const auto& [text, copies] : cases) EXPECT_EQ(parseCopies(text), copies) << text;
}

}  // namespace
}  // namespace corvane::test
