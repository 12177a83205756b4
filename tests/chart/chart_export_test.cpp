#include "chart/chart_export.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chart_fixture.h"

namespace corvane::test {
namespace {

TEST(ChartExport, HoleNumbersBecomeNamesInsideTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZK1", "ZK1"},       {"ZK-1#", "ZK-1#"},  {"a/b", "a_b"},   {"a\\b", "a_b"},
      {"..", "__"},         {"../x", "___x"},    {".hidden", "_hidden"}, {"", "_"},
      {"t\tab\n", "t_ab_"}, {"1.5", "1.5"},      {"孔1", "孔1"}};
  for (const auto& [number, stem] : cases) EXPECT_EQ(safeFileStem(number), stem) << number;

  // A number too long for a file name is cut, whole characters kept, and two numbers with
  // the same beginning stay apart.
  const std::string a = std::string(300, 'a') + "1", b = std::string(300, 'a') + "2";
  EXPECT_EQ(safeFileStem(a).size(), kMaxFileStemBytes);
  EXPECT_EQ(safeFileStem(a).substr(0, 191), std::string(191, 'a'));
  EXPECT_EQ(safeFileStem(a)[191], '~');
  EXPECT_NE(safeFileStem(a), safeFileStem(b));
  EXPECT_EQ(safeFileStem(a), safeFileStem(a));
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "孔";
  const std::string cut = safeFileStem(chinese);
  EXPECT_LE(cut.size(), kMaxFileStemBytes);
  EXPECT_EQ(cut.substr(0, 189), chinese.substr(0, 189)) << "63 whole characters";
  EXPECT_EQ(cut[189], '~');
  EXPECT_EQ(safeFileStem(std::string(200, 'x')), std::string(200, 'x')) << "at the limit: kept";
}

TEST(ChartExport, HolesInHoleOrderOrAsNamed) {
  ChartFixture f;
  f.addHole({.number = "B", .sx = 2, .ys = 1, .depth = 40});
  f.addHole({.number = "A", .sx = 1, .ys = 0});
  std::vector<ExportHole> holes;
  std::string error;
  ASSERT_TRUE(exportHoleList(*f.project, {}, holes, error));
  ASSERT_EQ(holes.size(), 2u);
  EXPECT_EQ(holes[0].number, "A");
  EXPECT_EQ(holes[0].pages, 1);  // a hole without pages still has its empty page
  EXPECT_EQ(holes[1].pages, 3) << "40 m at 1:100, whatever YS holds";
  ASSERT_TRUE(exportHoleList(*f.project, {"B"}, holes, error));
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_FALSE(exportHoleList(*f.project, {"A", "Z'9"}, holes, error));
  EXPECT_EQ(error, "no hole Z'9");
  EXPECT_TRUE(holes.empty());
}

// A hole's files are named from the whole project: exporting one hole or all of them
// writes the same names, and no hole's file can overwrite another's.
TEST(ChartExport, FileNamesDependOnTheProjectNotOnTheHolesExported) {
  ChartFixture f;
  TempDir out;  // the export flushes its folder at the end
  const std::string dir = out.dir().string();
  for (const char* number : {"a/b", "a_b", "a\\b", "a_b~2", "ZK1"}) f.addHole({.number = number});
  const auto names = [&](const std::vector<std::string>& chosen) {
    std::vector<ExportHole> holes;
    std::vector<std::string> written;
    std::string error;
    EXPECT_TRUE(exportHoleList(*f.project, chosen, holes, error)) << error;
    const PageWriter writer = [](const PageDrawer&, const std::string&, std::string&) { return true; };
    EXPECT_TRUE(exportPages(*f.project, holes, dir, ".svg", nullptr, nullptr, writer, written, error));
    return written;
  };
  const std::map<std::string, std::string> expected = {
      {"a/b", dir + "/a_b~3-1.svg"}, {"a_b", dir + "/a_b-1.svg"}, {"a\\b", dir + "/a_b~4-1.svg"},
      {"a_b~2", dir + "/a_b~2-1.svg"}, {"ZK1", dir + "/ZK1-1.svg"}};
  std::set<std::string> all;
  for (const auto& [number, file] : expected) {
    EXPECT_EQ(names({number}), std::vector<std::string>{file}) << number;
    all.insert(file);
  }
  const std::vector<std::string> together = names({});
  EXPECT_EQ(std::set<std::string>(together.begin(), together.end()), all);
  EXPECT_EQ(exportFileStems({"x/1", "x_1"}), exportFileStems({"x_1", "x/1", "x/1"}));
}

TEST(ChartExport, PagesStopWhereTheLayersEnd) {
  ChartFixture f;
  // A stale final depth of 60 m (4 pages) for a hole whose layers end on page 2.
  f.addHole({.number = "ZK/1", .ys = 1, .depth = 60});
  f.addLayer("ZK/1", "1", 20, "");
  std::vector<ExportHole> holes;
  std::string error;
  ASSERT_TRUE(exportHoleList(*f.project, {}, holes, error));
  std::vector<std::string> labels, written;
  const PageWriter writer = [&](const PageDrawer& draw, const std::string&, std::string&) {
    RecordingSurface s;
    draw(s);
    for (const auto& c : s.callsOf("writeAt"))
      if (c.text.rfind("第", 0) == 0) labels.push_back(c.text);
    return true;
  };
  TempDir out;  // the export flushes its folder at the end
  const std::string dir = out.dir().string();
  ASSERT_TRUE(exportPages(*f.project, holes, dir, ".svg", nullptr, nullptr, writer, written, error));
  EXPECT_EQ(written, (std::vector<std::string>{dir + "/ZK_1-1.svg", dir + "/ZK_1-2.svg"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"第1页(本孔1/4)，共4页", "第2页(本孔2/4)，共4页"}));
}

}  // namespace
}  // namespace corvane::test
