/*
 * Tests the rows of the hole list: one row per hole, in hole order, with stored values formatted
 * to two places. Counts and lengths are worked out from the layers and samples, not read from
 * their stored columns. Header clicks reorder the rows by stored values and number them again.
 */
#include "records/hole_list.h"

#include <gtest/gtest.h>

#include "project_fixture.h"
#include "records/hole_order.h"

namespace corvane {
namespace {

using HoleList = test::ProjectFixture;

// Gathers one cell of each row, in row order.
std::vector<std::string> column(const std::vector<HoleListRow>& rows, int c) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.cells[c]);
  return out;
}

TEST_F(HoleList, CellsInHoleOrderWithValuesComputedNow) {
  hole("B1");
  hole("A", 200);
  ASSERT_TRUE(project.db().execute(
      "UPDATE 桩号孔号表 SET 施工桩长=12.345, 终孔深度=30, 桩顶标高=-1.5, 检测桩长=99, 沉渣厚度=99, "
      "砼样数量=9, 开孔日期='2008年03月05日', 检测='张三', 设计桩径='1.20' WHERE 孔号='A'"));
  layer("A", 20.0f, "桩身");
  layer("A", 20.29f, "沉渣");
  sample("A", "砼样", 1);
  sample("A", "标贯", 2);
  // Flags the hole set as changed so that listing refreshes the order and picks up the holes
  // inserted directly.
  project.markHoleSetChanged();
  const auto listed = holeListRows(session);
  ASSERT_TRUE(listed);
  const auto& rows = *listed;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"A", "B1"}));
  EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"1", "2"}));
  // The stored 99 and 9 values never appear. The counts 1, 0 and 1 and the 20.00 come from the
  // layers and samples, and 29 matches the 0.29 between the two layer bottoms. The stored 12.345
  // and -1.5 show as "12.35" and "-1.50", and scale 200 shows as "1:200".
  EXPECT_EQ(rows[0].cells,
            (std::vector<std::string>{std::to_string(rows[0].id), "1", "工程", "", "A", "12.35",
                                      "20.00", "30.00", "1", "0", "1", "29", "", "1.20", "-1.50",
                                      "2008年03月05日", "", "1:200", "张三", ""}));
  EXPECT_EQ(holeListTitles().size(), rows[0].cells.size());
  EXPECT_EQ(holeListWidths().size(), rows[0].cells.size());
}

TEST_F(HoleList, HeaderClickSortsByStoredValues) {
  hole("1");
  hole("2");
  hole("3");
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 施工桩长=CASE 孔号 WHEN '1' THEN 30 WHEN '2' THEN 10 ELSE 20 END"));
  project.markHoleSetChanged();
  auto rows = holeListRowsSortedBy(session, 5);
  ASSERT_TRUE(rows);
  // Stored lengths 30, 10 and 20 give holes 2, 3, 1; the 序号 column is numbered again 1 to 3 in the
  // new order.
  EXPECT_EQ(column(*rows, 4), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_EQ(column(*rows, 1), (std::vector<std::string>{"1", "2", "3"}));
  rows = holeListRowsSortedBy(session, kHoleListNumberColumn);
  ASSERT_TRUE(rows);
  EXPECT_EQ(column(*rows, 4), (std::vector<std::string>{"1", "2", "3"}));
  rows = holeListRowsSortedBy(session, 1);
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->empty()) << "序号 does not sort";
}

}  // namespace
}  // namespace corvane
