// Reading many holes at once for exports and printing gives each hole exactly what its own
// read gives, across batches, in any order asked, with the project's page numbering.
#include "chart/chart_data_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "chart_fixture.h"
#include "records/derived_values.h"

namespace corvane::test {
namespace {

TEST(ProjectPages, PagesBeforeAHoleCountEveryHoleOfSmallerPlace) {
  std::mt19937 rng(3);
  ChartFixture f;
  std::vector<std::pair<int, int>> holes;  // SX, pages; places repeat and skip
  for (int i = 0; i < 40; ++i) {
    const int sx = static_cast<int>(rng() % 25);
    const float depth = static_cast<float>(rng() % 90);
    // A stale stored count: the pages follow from the depth and the scale.
    f.addHole({.number = "H" + std::to_string(i), .sx = sx, .ys = 7, .depth = depth});
    holes.emplace_back(sx, pageCount(depth, 100));
  }
  const auto pages = ProjectPages::read(f.project->db());
  ASSERT_TRUE(pages);
  int total = 0;
  for (const auto& h : holes) total += h.second;
  EXPECT_EQ(pages->total(), total);
  for (int sx = -1; sx <= 27; ++sx) {
    int before = 0;
    for (const auto& h : holes)
      if (h.first < sx) before += h.second;
    EXPECT_EQ(pages->before(sx), before) << sx;
  }
}

// Every hole of the ids, read together, against its own read; the same in a file made by
// another program (no hole-number indexes, opened read-only), where the reader looks the
// rows up through temporary tables of its own. The project file is never changed.
TEST(ChartDataReader, EachHoleAsItsOwnReadGivesItAcrossBatches) {
  std::mt19937 rng(11);
  ChartFixture f;
  std::vector<std::int64_t> ids;
  const int holes = static_cast<int>(ChartDataReader::kBatch) * 2 + 17;
  for (int h = 0; h < holes; ++h) {
    const std::string no = "ZK" + std::to_string(h);
    ids.push_back(f.addHole({.number = no, .sx = holes - h, .ys = 1 + h % 3}));
    for (int l = static_cast<int>(rng() % 4); l > 0; --l)
      f.addLayer(no, std::to_string(l), static_cast<float>(rng() % 6), "层");
    for (int s = static_cast<int>(rng() % 3); s > 0; --s)
      f.addSample(no, "砼样", static_cast<float>(rng() % 5), 9.0f, std::to_string(s), "30");
  }
  // Rows whose hole number is stored as a number, or missing, belong to no hole.
  ASSERT_TRUE(f.project->db().execute(
      "INSERT INTO 分层表 (层号, 层底深度, 孔号) VALUES ('1', 1, 7), ('2', 2, NULL)"));
  std::shuffle(ids.begin(), ids.end(), rng);
  ids.push_back(ids[3]);  // a hole named twice is read twice

  const auto check = [&](SqlDatabase& db, bool lookup) {
    ChartDataReader reader(db, ids.size());
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader.usesLookup(0), lookup);
    EXPECT_EQ(reader.usesLookup(1), lookup);
    std::vector<ChartPageData> all;
    ASSERT_TRUE(reader.read(ids, all));
    ASSERT_EQ(all.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      ChartPageData one;
      ASSERT_TRUE(loadChartPageData(db, ids[i], one));
      const ChartPageData& got = all[i];
      EXPECT_EQ(got.hole.id, ids[i]);
      EXPECT_EQ(got.pagesBefore, one.pagesBefore);
      EXPECT_EQ(got.pagesTotal, one.pagesTotal);
      ASSERT_EQ(got.layers.size(), one.layers.size()) << one.hole.孔号;
      for (std::size_t k = 0; k < one.layers.size(); ++k)
        EXPECT_EQ(got.layers[k].id, one.layers[k].id) << one.hole.孔号;
      ASSERT_EQ(got.samples.size(), one.samples.size()) << one.hole.孔号;
      for (std::size_t k = 0; k < one.samples.size(); ++k)
        EXPECT_EQ(got.samples[k].id, one.samples[k].id) << one.hole.孔号;
    }
    // An id that names no hole is found and named.
    long missing = -1;
    std::vector<std::int64_t> bad = {ids[0], 999999, ids[1]};
    EXPECT_FALSE(reader.read(bad, all, &missing));
    EXPECT_EQ(missing, 1);
  };
  check(f.project->db(), false);

  ASSERT_TRUE(f.project->save());
  const std::string path = f.project->path();
  f.project->closeProject();
  {
    SqlDatabase raw;
    ASSERT_TRUE(raw.open(path, f.project->key(), OpenMode::ReadWrite));
    ASSERT_TRUE(raw.dropIndex("分层表_孔号"));
    ASSERT_TRUE(raw.dropIndex("取样标贯表_孔号"));
  }
  const auto before = readFile(path);
  ProjectDatabase bare(f.prompt);
  ASSERT_EQ(bare.openFile(path, Access::ReadOnly), OpenError::None);
  check(bare.db(), true);
  // The lookup tables went with their reader.
  EXPECT_EQ(bare.db().scalarInteger("select count(*) from temp.sqlite_master"), 0);
  // A reader of one batch reads the tables themselves.
  EXPECT_FALSE(ChartDataReader(bare.db(), ChartDataReader::kBatch).usesLookup(0));
  bare.closeProject();
  EXPECT_EQ(readFile(path), before);
}

}  // namespace
}  // namespace corvane::test
