#include "report/tested_piles.h"

#include <gtest/gtest.h>

#include "records/hole_order.h"
#include "../records/project_fixture.h"

namespace corvane {
namespace {

PileRow row(const std::string& pile, std::vector<std::string> holes) {
  PileRow r;
  r.桩号 = pile;
  for (std::size_t i = 0; i < holes.size(); ++i) r.holes[i] = holes[i];
  return r;
}

std::vector<PileRow> singles(std::vector<std::string> holes) {
  std::vector<PileRow> rows;
  for (const auto& h : holes) rows.push_back(PileRow::singleHole(h));
  return rows;
}

TEST(PileTableState, StatisticsStartOnlyWhenEveryRowHasItsPile) {
  EXPECT_FALSE(everyRowHasPile({}));
  EXPECT_FALSE(everyRowHasPile({row("1", {"1-1"}), row("", {"2"})}));
  EXPECT_TRUE(everyRowHasPile({row("1", {"1-1", "1-2"}), row("2", {"2"})}));
}

TEST(PileProposal, LongestCommonStartAtWholeCharacters) {
  struct Case {
    std::vector<std::string> holes;
    const char* expected;
  };
  const Case cases[] = {
      {{"12-1", "12-2", "12-3"}, "12-"},
      {{"12-1"}, "12-1"},
      {{"12", "12"}, "1"},  // shorter than the shortest hole
      {{"一号-1", "一号-2"}, "一号-"},
      // The shortest is 3 bytes: two are left, which is one whole character, not 1.5.
      {{"甲乙", "甲丙", "甲A"}, "甲"},
      {{"甲乙丙", "X甲乙"}, "甲乙"},  // found anywhere inside, not only at the start
      {{"A1", "B1"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(proposePileNumber(c.holes), c.expected) << c.holes[0];
}

TEST(PileGroupingList, MergeSplitMoveAndDelete) {
  PileGrouping g(singles({"11", "12-1", "12-2", "12-3", "13"}));
  EXPECT_FALSE(g.modified());
  EXPECT_EQ(g.proposal({3, 1, 2}), "12-");
  EXPECT_EQ(g.proposal({}), "12-") << "no selection keeps the previous proposal";
  EXPECT_EQ(g.merge({1, 2, 3}, ""), PileGrouping::Merge::NoPileNumber);
  ASSERT_EQ(g.merge({3, 1, 2}, "12"), PileGrouping::Merge::Merged);
  EXPECT_EQ(g.rows(), (std::vector<PileRow>{PileRow::singleHole("11"), row("12", {"12-1", "12-2", "12-3"}),
                                            PileRow::singleHole("13")}));
  EXPECT_TRUE(g.modified());

  // A pile row merged with another row keeps every hole of both.
  ASSERT_EQ(g.merge({1, 2}, "12"), PileGrouping::Merge::Merged);
  EXPECT_EQ(g.rows()[1], row("12", {"12-1", "12-2", "12-3", "13"}));
  // More than six holes are refused and nothing changes.
  PileGrouping full(std::vector<PileRow>{row("A", {"1", "2", "3", "4", "5"}), row("", {"6", "7"})});
  EXPECT_EQ(full.merge({0, 1}, "A"), PileGrouping::Merge::TooManyHoles);
  EXPECT_EQ(full.rows()[1], row("", {"6", "7"}));
  EXPECT_FALSE(full.modified());

  // Split puts one row per hole in place of the pile row, gaps in the cells skipped.
  PileGrouping s(std::vector<PileRow>{PileRow::singleHole("1"), row("12", {"12-1", "", "12-2"}),
                                      PileRow::singleHole("2")});
  s.split({1});
  EXPECT_EQ(s.rows(), singles({"1", "12-1", "12-2", "2"}));

  EXPECT_FALSE(s.moveUp(0));
  EXPECT_FALSE(s.moveDown(3));
  EXPECT_TRUE(s.moveDown(0));
  EXPECT_EQ(s.rows(), singles({"12-1", "1", "12-2", "2"}));
  s.remove({3, 0});
  EXPECT_EQ(s.rows(), singles({"1", "12-2"}));
}

using PileTable = test::ProjectFixture;

TEST_F(PileTable, OpensFromTheHolesAddsNewOnesAndSavesAllRowsOrNone) {
  for (const char* h : {"12-2", "12-1", "2"}) hole(h);
  project.markHoleSetChanged();
  HoleOrder& order = session.order();
  ASSERT_TRUE(loadTestedPiles(project)->empty());
  PileGrouping g(plainHoleRows(session).value());
  EXPECT_EQ(g.rows(), singles({"2", "12-1", "12-2"}));
  ASSERT_EQ(g.merge({1, 2}, "12"), PileGrouping::Merge::Merged);

  // "增加新孔" after adding a hole appends exactly that hole.
  hole("3");
  project.markHoleSetChanged();
  ASSERT_TRUE(order.refresh(project));
  EXPECT_EQ(g.addNewHoles(order.numbers()), 1);
  EXPECT_EQ(g.rows().back(), PileRow::singleHole("3"));
  EXPECT_EQ(g.addNewHoles(order.numbers()), 0);

  ASSERT_TRUE(g.save(project));
  EXPECT_FALSE(g.modified());
  EXPECT_EQ(*loadTestedPiles(project), g.rows());

  // "重新复原" and save: one row per hole with empty pile numbers.
  g.restore(order.numbers());
  ASSERT_TRUE(g.save(project));
  EXPECT_EQ(*loadTestedPiles(project), singles({"2", "3", "12-1", "12-2"}));

  // A refused row undoes the whole save, told once; the list stays modified.
  ASSERT_TRUE(project.db().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON 检测桩表 WHEN NEW.桩号='坏' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const std::size_t told = prompt.calls.size();
  PileGrouping bad(std::vector<PileRow>{row("好", {"2"}), row("坏", {"3"})});
  bad.moveDown(0);
  bad.moveUp(1);
  EXPECT_FALSE(bad.save(project));
  EXPECT_TRUE(bad.modified());
  EXPECT_EQ(prompt.calls.size(), told + 1);
  EXPECT_EQ(*loadTestedPiles(project), singles({"2", "3", "12-1", "12-2"}));
}

}  // namespace
}  // namespace corvane
