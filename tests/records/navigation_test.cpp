#include "records/navigation.h"

#include <gtest/gtest.h>

#include "project_fixture.h"
#include "records/current_hole.h"
#include "records/hole_order.h"

namespace corvane {
namespace {

class Navigation : public test::ProjectFixture {
 protected:
  // Holes A (one page), B (three pages), C (one page), in that order.
  void SetUp() override {
    test::ProjectFixture::SetUp();
    hole("C");
    hole("A");
    hole("B");
    ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=40 WHERE 孔号='B'"));
    project.markHoleSetChanged();
    ASSERT_TRUE(order.refresh(project));
  }
  void show(const std::string& number) {
    ASSERT_TRUE(showHole(session, holeId(project, number), order.positionOf(number)));
  }
  std::pair<std::string, int> where() const { return {current.孔号, current.page}; }

  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
};

TEST_F(Navigation, NextStepsThroughPagesThenToFirstPageOfNextHole) {
  show("B");
  EXPECT_EQ(where(), std::make_pair(std::string("B"), 1));
  const std::pair<std::string, int> expected[] = {{"B", 2}, {"B", 3}, {"C", 1}, {"C", 1}};
  for (const auto& e : expected) {
    nextHole(session);
    EXPECT_EQ(where(), e);
  }
  EXPECT_EQ(current.position, 3);
  EXPECT_FALSE(nextHole(session)) << "nothing after the last page";
}

TEST_F(Navigation, PreviousGoesToFirstPageOfPreviousHole) {
  show("C");
  ASSERT_TRUE(previousHole(session));
  EXPECT_EQ(where(), std::make_pair(std::string("B"), 1)) << "not B's last page";
  EXPECT_EQ(current.position, 2);
  current.page = 3;
  previousHole(session);
  EXPECT_EQ(where(), std::make_pair(std::string("B"), 2));
  previousHole(session);
  previousHole(session);
  EXPECT_EQ(where(), std::make_pair(std::string("A"), 1));
  EXPECT_FALSE(previousHole(session));
  EXPECT_EQ(where(), std::make_pair(std::string("A"), 1));
}

// What the header boxes are filled from is read again before each redraw: an edit made
// behind the cached row shows, the place and the page stay, and a hole that is gone leaves
// an empty row.
TEST_F(Navigation, TheSessionRereadsTheHoleOnShow) {
  show("B");
  current.page = 2;
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 检测='赵六' WHERE 孔号='B'"));
  ASSERT_TRUE(session.reloadCurrentRow());
  EXPECT_EQ(current.检测, "赵六");
  EXPECT_EQ(where(), std::make_pair(std::string("B"), 2));
  EXPECT_EQ(current.position, 2);
  ASSERT_TRUE(project.db().execute("DELETE FROM 桩号孔号表 WHERE 孔号='B'"));
  EXPECT_FALSE(session.reloadCurrentRow());
  EXPECT_TRUE(current.empty());
}

TEST_F(Navigation, StepsFollowChangesMadeSinceTheHoleWasPicked) {
  show("A");
  // A grew to two pages in an editor, and a hole "A1" was added before B meanwhile.
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=20 WHERE 孔号='A'"));
  hole("A1");
  project.markHoleSetChanged();
  nextHole(session);
  EXPECT_EQ(where(), std::make_pair(std::string("A"), 2));
  nextHole(session);
  EXPECT_EQ(where(), std::make_pair(std::string("A1"), 1));
  EXPECT_EQ(current.position, 2);
}

TEST_F(Navigation, WithoutAHoleNextShowsTheFirst) {
  // Position 0 (the selection at opening was dismissed): "previous" has nowhere to go,
  // "next" is the first hole of the order.
  EXPECT_FALSE(previousHole(session));
  EXPECT_TRUE(current.empty());
  EXPECT_TRUE(nextHole(session));
  EXPECT_EQ(where(), std::make_pair(std::string("A"), 1));
  EXPECT_EQ(current.position, 1);
  current.clear();
  EXPECT_FALSE(showHole(session, 9999, 1));
  EXPECT_TRUE(current.empty());
}

}  // namespace
}  // namespace corvane
