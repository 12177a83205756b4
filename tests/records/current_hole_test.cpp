/*
 * Tests the current-hole record and the header boxes that edit it, along with the functions behind
 * them: date normalising, leading-number reading, page counting from depth and scale, figures
 * derived from a hole's layers, and sample counts. Most tests build holes, layers and samples
 * through the project fixture. They then compare what a function returns with what it wrote, read
 * back from 桩号孔号表 with text() or count(). Several tests plant values another program could leave,
 * such as text depths, absurd scales or a stale YS, and check that each reader agrees.
 */
#include "records/current_hole.h"

#include <gtest/gtest.h>

#include "project_fixture.h"
#include "records/derived_values.h"
#include "records/header_fields.h"
#include "records/records.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {
namespace {

using Holes = test::ProjectFixture;

TEST_F(Holes, LoadLookupAndClear) {
  const auto a = hole("A", 200);
  hole("B");
  EXPECT_EQ(holeId(project, "A"), a);
  EXPECT_EQ(findHole(project, "B"), HoleLookup::Present);
  EXPECT_EQ(findHole(project, "C"), HoleLookup::Absent);
  EXPECT_EQ(holeId(project, "C"), 0);

  CurrentHole h;
  h.position = 3;
  h.page = 2;
  // load keeps position and page, which belong to the caller. With no depth the loaded YS is 1,
  // whatever the row held.
  ASSERT_TRUE(h.load(project, a));
  EXPECT_EQ(h.孔号, "A");
  EXPECT_EQ(h.工程名称, "工程");
  EXPECT_EQ(h.比例, 200);
  EXPECT_EQ(h.YS, 1) << "no depth: its first page, whatever YS holds";
  EXPECT_EQ(h.position, 3) << "the position belongs to whoever picked the hole";
  EXPECT_EQ(h.page, 2) << "so does the page on show";
  // The 1e30 scale is only checked to stay above 100000 after loading, and the row reader must
  // give the same 比例.
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 比例=1e30 WHERE 孔号='A'"));
  ASSERT_TRUE(h.load(project, a));
  EXPECT_GT(h.比例, 100000) << "an absurd scale stays absurdly large";
  {
    // Every reader of hole rows (the hole list, the exports) sees the same value.
    SqlRecordset rs = project.query(schema::selectRows(schema::kHoles) + " where id=?",
                                    {static_cast<long long>(a)});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(HoleRecord::fromRow(rs).比例, h.比例);
  }
  // A failed load leaves the hole empty with id 0. clear then resets position to 0 and page to 1.
  EXPECT_FALSE(h.load(project, 9999));
  EXPECT_TRUE(h.empty());
  EXPECT_EQ(h.id, 0);
  h.clear();
  EXPECT_EQ(h.position, 0);
  EXPECT_EQ(h.page, 1);
}

TEST_F(Holes, NumberBoxesShowTwoDecimalsAndWriteOnlyChanges) {
  CurrentHole h;
  ASSERT_TRUE(h.load(project, hole("A")));
  // Saving first makes isChanged() reflect this one box alone.
  ASSERT_TRUE(project.save());

  // "12.3" shows as "12.30m" but is stored as the number 12.3, and the row's ti is stamped anew.
  auto r = applyHeaderBox(project, h, HeaderField::施工桩长, "12.3");
  EXPECT_EQ(r.text, "12.30m");
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(project.isChanged());
  EXPECT_FLOAT_EQ(h.施工桩长, 12.3f);
  EXPECT_EQ(text("select 施工桩长 from 桩号孔号表 where 孔号='A'"), "12.3");
  EXPECT_NE(text("select ti from 桩号孔号表 where 孔号='A'"), "2020-01-01 00:00:00");

  // Saving again lets the next check show isChanged stays false. "12.30m" reads as the stored
  // 12.3, so nothing is written.
  ASSERT_TRUE(project.save());
  r = applyHeaderBox(project, h, HeaderField::施工桩长, "12.30m");
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(project.isChanged()) << "leaving an untouched box writes nothing";

  r = applyHeaderBox(project, h, HeaderField::桩顶标高, "-1.255m");
  EXPECT_EQ(r.text, "-1.26m");  // rounded as typed, not from the binary -1.25499999...
  // Letters are refused by name; the box shows the stored value again.
  r = applyHeaderBox(project, h, HeaderField::桩顶标高, "abc");
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.text, "-1.26m");
  // The refusal prompt quotes the field name in “” marks.
  EXPECT_NE(prompt.calls.back().text.find("“桩顶标高”"), std::string::npos);
  EXPECT_EQ(text("select 桩顶标高 from 桩号孔号表 where 孔号='A'"), "-1.26");
  // An emptied box means 0.
  r = applyHeaderBox(project, h, HeaderField::桩顶标高, " ");
  EXPECT_EQ(r.text, "0.00m");
  EXPECT_EQ(text("select 桩顶标高 from 桩号孔号表 where 孔号='A'"), "0.0");

  // 设计桩径 is kept as text. The normalised "1.20" is what both the column and the member hold, so
  // "1.20m" later matches and writes nothing.
  r = applyHeaderBox(project, h, HeaderField::设计桩径, "1.2");
  EXPECT_EQ(r.text, "1.20m");
  EXPECT_EQ(text("select 设计桩径 from 桩号孔号表 where 孔号='A'"), "1.20");
  EXPECT_EQ(h.设计桩径, "1.20");
  EXPECT_FALSE(applyHeaderBox(project, h, HeaderField::设计桩径, "1.20m").written);

  // A text field is stored as typed and, like the numbers, is written only when it differs.
  r = applyHeaderBox(project, h, HeaderField::检测单位, "某检测公司");
  EXPECT_TRUE(r.written);
  EXPECT_EQ(text("select 检测单位 from 桩号孔号表 where 孔号='A'"), "某检测公司");
  EXPECT_FALSE(applyHeaderBox(project, h, HeaderField::检测单位, "某检测公司").written);
}

TEST_F(Holes, DateBoxesNormaliseClearOrRefuse) {
  CurrentHole h;
  ASSERT_TRUE(h.load(project, hole("A")));
  // Dashes with one-digit month and day are padded into the 年月日 form, and that form is also what
  // gets stored.
  auto r = applyHeaderBox(project, h, HeaderField::开孔日期, "2008-3-5");
  EXPECT_EQ(r.text, "2008年03月05日");
  EXPECT_TRUE(r.written);
  EXPECT_EQ(text("select 开孔日期 from 桩号孔号表 where 孔号='A'"), "2008年03月05日");

  // A refused date leaves both the box and the column at the last good value, and the prompt lists
  // the accepted forms.
  r = applyHeaderBox(project, h, HeaderField::开孔日期, "下周一");
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(r.text, "2008年03月05日");
  EXPECT_TRUE(prompt.saw("“开孔日期”格式有误：“下周一”不是日期，请按2008年3月5日、2008-03-05、"
                         "2008/3/5、2008.3.5或20080305的格式输入。"));
  EXPECT_EQ(text("select 开孔日期 from 桩号孔号表 where 孔号='A'"), "2008年03月05日");

  // Whitespace clears the date: it is stored as empty text and counts as a write.
  r = applyHeaderBox(project, h, HeaderField::开孔日期, "  ");
  EXPECT_EQ(r.text, "");
  EXPECT_TRUE(r.written);
  EXPECT_EQ(text("select 开孔日期 from 桩号孔号表 where 孔号='A'"), "");
}

TEST(Dates, AcceptedAndRefusedForms) {
  struct Case { const char* in; const char* out; };
  // Refused below: 2007 has no 29 February, separators may not mix, 年月日 needs its 日, the
  // eight-digit form still checks the month, and a year or month with too many digits fails. The
  // year 100 is kept without padding.
  const Case cases[] = {
      {"2008年3月5日", "2008年03月05日"}, {"2008年03月05日", "2008年03月05日"},
      {"2008-03-05", "2008年03月05日"},   {"2008/3/5", "2008年03月05日"},
      {"2008.3.5", "2008年03月05日"},     {"20080305", "2008年03月05日"},
      {" 2008-3-5 ", "2008年03月05日"},   {"2008-2-29", "2008年02月29日"},
      {"100年01月01日", "100年01月01日"},
      {"2007-2-29", nullptr},  {"2008-13-1", nullptr}, {"2008-3-32", nullptr},
      {"2008-3/5", nullptr},   {"2008年3月5", nullptr}, {"20081305", nullptr},
      {"2008", nullptr},       {"12008-3-5", nullptr}, {"2008-003-5", nullptr},       {"abc", nullptr},        {"2008-03-05x", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto d = normaliseDate(c.in);
    if (c.out) EXPECT_EQ(d.value_or("<refused>"), c.out) << c.in;
    else EXPECT_FALSE(d.has_value()) << c.in;
  }
}

// Leading blanks are skipped, then a sign, digits and a point are read and the rest ignored. Text
// that starts with no number, or a lone sign, reads as 0.
TEST(Numbers, LeadingNumberReadsLikeANumberBox) {
  EXPECT_DOUBLE_EQ(leadingNumber("12.5m"), 12.5);
  EXPECT_DOUBLE_EQ(leadingNumber(" -3.25 m"), -3.25);
  EXPECT_DOUBLE_EQ(leadingNumber(".5"), 0.5);
  EXPECT_DOUBLE_EQ(leadingNumber("7."), 7);
  EXPECT_DOUBLE_EQ(leadingNumber("m12"), 0);
  EXPECT_DOUBLE_EQ(leadingNumber("-"), 0);
}

// Page counts: 740 drawing units a page, 40 units a centimetre of paper.
TEST(PageCount, FromDepthAndScale) {
  // Worked: 18.5 m at 1:100 is 18.5 cm of paper, which is 740 units, exactly one page; 18.51 m is
  // 740.4 units, so two. A scale of zero or below pages as 1:100 does (20 m at INT64_MIN is 800
  // units, two pages). A depth of 0 or below gives one page, and huge depths stop at kMaxPages.
  struct Case { float depth; std::int64_t scale; int pages; };
  const Case cases[] = {
      {18.5f, 100, 1}, {18.51f, 100, 2}, {0, 100, 1}, {37.0f, 100, 2}, {37.0f, 200, 1}, {37.01f, 200, 2},
      {18.5f, 50, 2},  {18.5f, 0, 1},   {18.51f, 0, 2}, {18.5f, -100, 1}, {-5, 100, 1},
      {1e30f, 100, kMaxPages}, {1e30f, 1, kMaxPages}, {5000, 1, kMaxPages}, {20, 2000000000, 1},
      {20, INT64_MAX, 1}, {20, INT64_MIN, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageCount(c.depth, c.scale), c.pages) << c.depth << " at 1:" << c.scale;
}

// Another program may leave YS stale or absurd: every reader of a hole row pages it by its
// depth and scale.
TEST_F(Holes, StoredPageCountIsNeverRead) {
  const auto a = hole("A");
  // At 1:100, 60 m is 2400 units, four pages of 740; 20 m is 800 units, two pages; 0 m is one
  // page. The stored YS, whether huge, negative or text, has no effect.
  const std::pair<const char*, int> cases[] = {
      {"终孔深度=60, YS=1", 4}, {"终孔深度=20, YS=2147483647", 2}, {"终孔深度=0, YS=1000000", 1},
      {"终孔深度=20, YS=-7", 2}, {"终孔深度=20, YS='x'", 2}};
  for (const auto& [update, pages] : cases) {
    ASSERT_TRUE(project.db().execute(std::string("UPDATE 桩号孔号表 SET 比例=100, ") + update));
    CurrentHole h;
    ASSERT_TRUE(h.load(project, a));
    // Both the loaded current hole and HoleRecord::fromRow must give the computed count.
    EXPECT_EQ(h.YS, pages) << update;
    SqlRecordset rs = project.query("select * from 桩号孔号表 where id=?", {static_cast<long long>(a)});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(HoleRecord::fromRow(rs).YS, pages) << update;
  }
}

TEST_F(Holes, DerivedValuesFromLayers) {
  hole("A");
  hole("B");
  layer("A", 1.5f);
  layer("A", 20.0f, "桩身");
  layer("A", 12.0f, "桩身");
  layer("A", 20.29f, "沉渣");
  layer("A", 25.456f, "中风化");
  layer("B", 3.0f);
  ASSERT_TRUE(project.save());

  // Of the two 桩身 bottoms, 20 and 12, 20 is taken for 检测桩长. 沉渣厚度 is the sediment below it in
  // centimetres: (20.29 − 20) × 100 = 29. 终孔深度 is the deepest bottom, 25.456, rounded to 25.46.
  const DerivedValues v = recomputeDerivedValues(project, "A");
  EXPECT_FLOAT_EQ(v.检测桩长, 20.0f);
  EXPECT_EQ(v.沉渣厚度, 29);
  EXPECT_FLOAT_EQ(v.终孔深度, 25.46f);
  // Recomputing writes the three figures to the hole row, so the saved project counts as changed
  // again.
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(text("select 检测桩长 || '|' || 沉渣厚度 || '|' || 终孔深度 from 桩号孔号表 where 孔号='A'"),
            "20.0|29|25.46");
  // The page count uses the newly written 终孔深度 and stores its result in YS.
  EXPECT_EQ(recomputePageCount(project, "A"), 2);
  EXPECT_EQ(count("select YS from 桩号孔号表 where 孔号='A'"), 2);

  // Depths held as text by another build read as the same numbers.
  ASSERT_TRUE(project.db().execute("UPDATE 分层表 SET 层底深度='30.5' WHERE 孔号='B'"));
  EXPECT_FLOAT_EQ(computeDerivedValues(project, "B").终孔深度, 30.5f);
}

TEST_F(Holes, HoleWithoutLayersHasNothingDerived) {
  hole("A");
  const DerivedValues v = recomputeDerivedValues(project, "A");
  EXPECT_EQ(v.检测桩长, 0);
  EXPECT_EQ(v.沉渣厚度, 0);
  EXPECT_EQ(v.终孔深度, 0);
  // Its one empty page.
  EXPECT_EQ(recomputePageCount(project, "A"), 1);
  EXPECT_EQ(text("select YS from 桩号孔号表 where 孔号='A'"), "1");
}

TEST_F(Holes, SedimentWithoutConcreteAndAbsurdDepths) {
  hole("A");
  layer("A", 0.35f, "沉渣");
  // With no 桩身 layer, sediment is measured from 0: 0.35 m is 35 cm.
  EXPECT_EQ(computeDerivedValues(project, "A").沉渣厚度, 35);
  // 12.345 below 12.34 is half a centimetre in decimal, rounded up; the single-precision
  // difference lies just below the half.
  hole("C");
  layer("C", 12.34f, "桩身");
  layer("C", 12.345f, "沉渣");
  EXPECT_EQ(computeDerivedValues(project, "C").沉渣厚度, 1);
  hole("B");
  layer("B", 1e30f, "沉渣");
  // 1e30 m of sediment caps at 1000000000 cm, and its page count stops at kMaxPages.
  EXPECT_EQ(computeDerivedValues(project, "B").沉渣厚度, 1000000000);
  recomputeDerivedValues(project, "B");
  EXPECT_EQ(recomputePageCount(project, "B"), kMaxPages);
  // A scale of 0 with a 0.35 m depth still pages to one.
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 比例=0 WHERE 孔号='A'"));
  recomputeDerivedValues(project, "A");
  EXPECT_EQ(recomputePageCount(project, "A"), 1);
}

TEST_F(Holes, SampleCounts) {
  hole("A");
  sample("A", "砼样", 1);
  sample("A", "砼样", 2);
  sample("A", "岩样", 3);
  sample("A", "标贯", 4);
  sample("B", "砼样", 1);
  // Only hole A's samples count. The three counts are written to the row, which reads "211" when
  // concatenated.
  const SampleCounts c = storeSampleCounts(project, "A");
  EXPECT_EQ(c.砼样, 2);
  EXPECT_EQ(c.岩样, 1);
  EXPECT_EQ(c.标贯, 1);
  EXPECT_EQ(text("select 砼样数量 || 岩样数量 || 标贯数量 from 桩号孔号表 where 孔号='A'"), "211");
  sample("A", "岩样", 5);
  // A single type can be stored on its own. 其他 is none of the three counted types, so storing it
  // returns false.
  EXPECT_TRUE(storeSampleCount(project, "A", "岩样"));
  EXPECT_FALSE(storeSampleCount(project, "A", "其他"));
  EXPECT_EQ(count("select 岩样数量 from 桩号孔号表 where 孔号='A'"), 2);
}

}  // namespace
}  // namespace corvane
