/*
 * Tests three things: that holeSelectionRows lists holes in hole order with a serial and formatted
 * cells, that showHole moves the current hole to a row's position and resets its page, and that
 * printSelection maps zero-based row indexes to print entries.
 */
#include "exchange/hole_selection.h"

#include <gtest/gtest.h>

#include "../records/project_fixture.h"
#include "records/current_hole.h"
#include "records/hole_order.h"
#include "records/navigation.h"

namespace corvane {
namespace {

using HoleSelection = test::ProjectFixture;

TEST_F(HoleSelection, RowsInHoleOrderWithTheirColumns) {
  hole("ZK10");
  hole("ZK2");
  ASSERT_TRUE(project.db().execute(
      "UPDATE 桩号孔号表 SET 施工桩长=12.5, 设计桩径='1.2', 开孔日期='2026年01月06日', "
      "终孔日期='2026年01月07日', 终孔深度=20.3 WHERE 孔号='ZK10'"));
  project.markHoleSetChanged();
  const auto listed = holeSelectionRows(session);
  ASSERT_TRUE(listed);
  const auto& rows = *listed;
  ASSERT_EQ(rows.size(), 2u);
  // "ZK2" comes before "ZK10", so the order compares the numbers within hole names rather than raw
  // text.
  EXPECT_EQ(rows[0].孔号, "ZK2");
  EXPECT_EQ(rows[1].serial, 2);
  // The cells are the hidden id, the serial, the hole, and the pile length with two decimals (12.5
  // gives "12.50"), followed by the stored texts.
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{std::to_string(rows[1].id), "2", "ZK10",
                                                      "12.50", "1.2", "2026年01月06日",
                                                      "2026年01月07日", "20.3"}));
  // A hole with no pile length set shows "0.00".
  EXPECT_EQ(rows[0].cells[3], "0.00");
  EXPECT_EQ(holeSelectionColumns().size(), rows[0].cells.size());
  EXPECT_EQ(holeSelectionColumns()[0].width, 0) << "ID is hidden";
}

TEST_F(HoleSelection, GoingToTheThirdRowShowsTheHoleAtPositionThreeFromPageOne) {
  for (const char* n : {"5", "1", "4", "2", "3"}) hole(n);
  project.markHoleSetChanged();
  HoleOrder& order = session.order();
  const auto listed = holeSelectionRows(session);
  ASSERT_TRUE(listed);
  const auto& rows = *listed;
  CurrentHole& current = session.current();
  // The page starts at 4 so the test can see showHole put it back to 1.
  current.page = 4;
  const SelectionRow& third = rows[2];
  ASSERT_TRUE(showHole(session, third.id, third.serial));
  EXPECT_EQ(current.孔号, "3");
  EXPECT_EQ(current.position, 3);
  EXPECT_EQ(order.at(current.position), current.孔号);
  EXPECT_EQ(current.page, 1);
}

TEST_F(HoleSelection, PrintSelectionKeepsTheSelectedRowsTopToBottom) {
  for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6"}) hole(n);
  project.markHoleSetChanged();
  const auto listed = holeSelectionRows(session);
  ASSERT_TRUE(listed);
  const auto& rows = *listed;
  // Rows 2 and 5 (1-based), reported out of order and one twice.
  const auto selection = printSelection(rows, {4, 1, 4});
  ASSERT_EQ(selection.size(), 2u);
  EXPECT_EQ(selection[0].孔号, "A2");
  EXPECT_EQ(selection[0].序号, "2");
  EXPECT_EQ(selection[1].孔号, "A5");
  EXPECT_EQ(selection[1].序号, "5");
  EXPECT_TRUE(printSelection(rows, {}).empty());
  // For six rows, the valid indexes are 0 to 5, so -1 and 6 select nothing.
  EXPECT_TRUE(printSelection(rows, {-1, 6}).empty());
}

}  // namespace
}  // namespace corvane
