/*
 * Tests the record lists opened from the hole tree and the layer-number tree: which rows each list
 * holds and in what order, how a record becomes display cells, and what a change refreshes. It
 * also covers deletion with its prompts and the data retrieval that gives samples and tests their
 * layer numbers. The fixture's helpers insert layers and sample or test rows straight into 分层表 and
 * 取样标贯表 and return their row ids, and column() pulls one cell index out of a list. proofread()
 * matters because the layer-number tree runs the retrieval only while 校对 is not 已校对, and a
 * successful retrieval sets that value.
 */
#include "records/data_lists.h"

#include <gtest/gtest.h>

#include <optional>

#include "records/derived_values.h"
#include "records/hole_order.h"
#include "records/record_edits.h"
#include "project_fixture.h"

namespace corvane {
namespace {

class DataLists : public test::ProjectFixture {
 protected:
  // A layer with its own number; a null number when number is nullopt.
  std::int64_t layerNo(const std::string& hole, std::optional<std::string> number, float bottom,
                       const std::string& description = "粘土", const std::string& recovery = "") {
    // nullopt binds SQL NULL, so a layer can lack a number entirely, which is distinct from the
    // empty text "".
    const BindValue no = number ? BindValue(*number) : BindValue();
    EXPECT_TRUE(project.db().execute(
        "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
        "VALUES (?, ?, ?, ?, '砂岩', '中风化', ?, '2020-01-01 00:00:00')",
        {no, bottom, description, recovery, hole}));
    return project.db().lastInsertRowId();
  }
  // The type decides whether the row lists as a sample or a test. number fills 层号 and is empty by
  // default, leaving it for the retrieval to assign.
  std::int64_t record(const std::string& hole, const std::string& type, float top, float bottom,
                      const std::string& number = "") {
    EXPECT_TRUE(project.db().execute(
        "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号, ti) "
        "VALUES (?, ?, ?, ?, 'S', 30.25, 12, 10.5, ?, '2020-01-01 00:00:00')",
        {hole, type, top, bottom, number}));
    return project.db().lastInsertRowId();
  }
  // Indexes follow the *Cells layouts, with the row id at 0 and the hole number at 1. For layers
  // the bottom depth is at 3; for samples the top depth is at 4; for tests the top depth is at 3.
  std::vector<std::string> column(ListType type, const ListKey& key, int index) {
    std::vector<std::string> out;
    for (const ListRow& r : listRows(project, type, key).rows) out.push_back(r.cells.at(index));
    return out;
  }
  void proofread() { ASSERT_TRUE(project.writeSetting("校对", "已校对")); }

  // A reference into the session's hole order, so refreshes made through it act on what the
  // session and its trees read.
  HoleOrder& order = session.order();
};

TEST_F(DataLists, LayerNumberTreeNumbersFirstThenTextsAndOneEmptyItem) {
  proofread();
  hole("ZK1");
  hole("ZK2");
  layerNo("ZK1", "10", 1);
  layerNo("ZK1", "2", 2);
  layerNo("ZK1", "1", 3);
  layerNo("ZK1", "3-1", 4);
  layerNo("ZK2", "2", 1);
  layerNo("ZK2", "", 2);
  layerNo("ZK2", std::nullopt, 3);
  // A number stored as a number by another program is the same item as its text.
  ASSERT_TRUE(project.db().execute("INSERT INTO 分层表 (层号, 层底深度, 孔号) VALUES (10, 9, 'ZK2')"));
  // Numeric items sort as numbers (1, 2, 10), then comes one empty item for both "" and NULL, then
  // text items. The integer 10 from another program merges with "10".
  const LayerNumberTree tree = layerNumberTreeItems(session, prompt);
  EXPECT_FALSE(tree.failed);
  EXPECT_EQ(tree.items, (std::vector<std::string>{"1", "2", "10", "", "3-1"}));
  // Told once, however many layers lack a number.
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "还有分层未输入层号！");
  EXPECT_EQ(prompt.calls[0].icon, Icon::Information);
  // The empty item reaches the layers with an empty and with no number.
  EXPECT_EQ(column(ListType::Layers, {ListKind::LayerNumber, ""}, 3),
            (std::vector<std::string>{"2.00", "3.00"}));
  EXPECT_EQ(column(ListType::Layers, {ListKind::LayerNumber, "10"}, 1),
            (std::vector<std::string>{"ZK1", "ZK2"}));
}

TEST_F(DataLists, ListsOfAHoleAndOfALayerNumber) {
  hole("ZK'2");
  hole("ZK1");
  layerNo("ZK1", "1", 2);
  layerNo("ZK1", "2", 6);
  layerNo("ZK'2", "1", 3);
  record("ZK1", "砼样", 1.5f, 1.8f, "1");
  record("ZK1", "岩样", 0.2f, 0.5f, "1");
  record("ZK1", "标贯", 4, 4.3f, "2");
  record("ZK'2", "砼样", 0.1f, 0.4f, "1");
  const ListKey zk1{ListKind::Hole, "ZK1"};
  // A hole's records by depth; samples and tests apart.
  EXPECT_EQ(column(ListType::Layers, zk1, 3), (std::vector<std::string>{"2.00", "6.00"}));
  // Samples are ordered by top depth, so the 岩样 at 0.20 comes before the 砼样 at 1.50 although it
  // was inserted later.
  EXPECT_EQ(column(ListType::Samples, zk1, 4), (std::vector<std::string>{"0.20", "1.50"}));
  EXPECT_EQ(column(ListType::Tests, zk1, 3), (std::vector<std::string>{"4.00"}));
  // A quote in a hole number is just a character.
  EXPECT_EQ(column(ListType::Layers, {ListKind::Hole, "ZK'2"}, 1), (std::vector<std::string>{"ZK'2"}));
  // A layer number's records by hole number, then depth.
  const ListKey one{ListKind::LayerNumber, "1"};
  // Hole numbers sort by character, so "ZK'2" precedes "ZK1".
  EXPECT_EQ(column(ListType::Layers, one, 1), (std::vector<std::string>{"ZK'2", "ZK1"}));
  // The samples list holds both 砼样 and 岩样 rows numbered "1". The only 标贯 row is numbered "2", so
  // the tests list for "1" is empty.
  EXPECT_EQ(column(ListType::Samples, one, 1), (std::vector<std::string>{"ZK'2", "ZK1", "ZK1"}));
  EXPECT_TRUE(listRows(project, ListType::Tests, one).rows.empty());
  // The hidden first cell is the id the editors and deletes find the record by.
  const ListRows rows = listRows(project, ListType::Tests, zk1);
  EXPECT_EQ(rows.rows[0].cells[0], std::to_string(rows.rows[0].id));
  EXPECT_EQ(listTitle(ListType::Tests, "ZK1"), "ZK1 标贯列表");
}

TEST_F(DataLists, CellsShowEachValueAsStored) {
  LayerRecord l;
  l.id = 7;
  l.孔号 = "ZK1";
  l.层号 = "3-1";
  l.层底深度 = 5.335f;
  l.描述 = "中风化砂岩：\r\n灰白色\n柱状";
  l.采取率 = "95";
  l.岩性花纹 = "砂岩";
  l.风化程度 = "中风化";
  // The depth is rounded to two decimals, each line break in 描述 becomes one space, and 采取率 gains a
  // "%" unless it is empty.
  EXPECT_EQ(layerCells(l), (std::vector<std::string>{"7", "ZK1", "3-1", "5.34", "中风化砂岩： 灰白色 柱状",
                                                      "95%", "砂岩", "中风化"}));
  l.采取率.clear();
  EXPECT_EQ(layerCells(l)[5], "");

  SampleRecord s;
  s.id = 9;
  s.孔号 = "ZK1";
  s.层号 = "2";
  s.样号 = "1-1";
  s.顶深度 = 1.2f;
  s.底深度 = 1.5f;
  s.抗压强度 = 35.555f;
  s.抗压强度Empty = false;
  s.类型 = "砼样";
  EXPECT_EQ(sampleCells(s), (std::vector<std::string>{"9", "ZK1", "2", "1-1", "1.20", "1.50", "35.56", "砼样"}));
  // The strength cell is blanked by 抗压强度Empty, not by the value.
  s.抗压强度Empty = true;
  s.抗压强度 = 0;
  EXPECT_EQ(sampleCells(s)[6], "");

  SampleRecord t;
  t.id = 3;
  t.孔号 = "ZK1";
  t.顶深度 = 4;
  t.底深度 = 4.3f;
  // Blow counts show no trailing zeros: 9 reads "9", 10.5 reads "10.5" and 24.75 reads "24.75".
  // The empty 层号 shows as "".
  const struct { float blows, corrected; const char* blowsCell; const char* correctedCell; } cases[] = {
      {12, 10.5f, "12", "10.5"}, {9, 9, "9", "9"}, {0, 0, "0", "0"}, {30, 24.75f, "30", "24.75"}};
  for (const auto& c : cases) {
    t.实测击数 = c.blows;
    t.校正击数 = c.corrected;
    EXPECT_EQ(testCells(t), (std::vector<std::string>{"3", "ZK1", "", "4.00", "4.30", c.blowsCell,
                                                      c.correctedCell}))
        << c.blows << " " << c.corrected;
  }
}

TEST_F(DataLists, WhatAChangeMadeFromAListRefreshes) {
  using L = ListType;
  // A changed layer refreshes all three lists. The layer-number tree is rebuilt only when the list
  // was opened by layer number.
  const struct { L changed; ListKind kind; bool tree; std::vector<L> lists; } cases[] = {
      {L::Layers, ListKind::Hole, false, {L::Tests, L::Samples, L::Layers}},
      {L::Layers, ListKind::LayerNumber, true, {L::Tests, L::Samples, L::Layers}},
      {L::Samples, ListKind::Hole, false, {L::Samples}},
      {L::Samples, ListKind::LayerNumber, false, {L::Samples}},
      {L::Tests, ListKind::LayerNumber, false, {L::Tests}},
  };
  for (const auto& c : cases) {
    const ListRefresh r = refreshAfterChange(c.changed, c.kind);
    EXPECT_EQ(r.rebuildLayerNumberTree, c.tree);
    EXPECT_EQ(r.lists, c.lists);
  }
}

TEST_F(DataLists, DeletingALayerAsksByItsDepthAndBringsTheHoleUpToDate) {
  hole("ZK1");
  layerNo("ZK1", "1", 2);
  const std::int64_t last = layerNo("ZK1", "2", 5);
  const std::int64_t sample = record("ZK1", "砼样", 4, 4.5f, "2");
  // Sets 终孔深度 to 5.0 from the deeper layer, so the delete can be seen to lower it.
  recomputeDerivedValues(project, "ZK1");
  ASSERT_EQ(text("select 终孔深度 from 桩号孔号表"), "5.0");

  // No row selected: nothing asked, nothing deleted.
  EXPECT_FALSE(deleteFromList(project, prompt, ListType::Layers, 0));
  EXPECT_TRUE(prompt.calls.empty());

  // Answering No keeps both layers. The question quotes the layer bottom to two decimals.
  prompt.answers = {Answer::No};
  EXPECT_FALSE(deleteFromList(project, prompt, ListType::Layers, last));
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "确实要删除本层？(5.00m)");
  EXPECT_EQ(prompt.calls[0].buttons, Buttons::YesNo);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Warning);
  EXPECT_EQ(count("select count(*) from 分层表"), 2);

  prompt.answers = {Answer::Yes};
  // markSaved makes isChanged reflect only the delete. The delete also recomputes 终孔深度 to the
  // remaining 2.0 and stamps ti.
  project.markSaved();
  EXPECT_TRUE(deleteFromList(project, prompt, ListType::Layers, last));
  EXPECT_EQ(count("select count(*) from 分层表"), 1);
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(text("select 终孔深度 from 桩号孔号表"), "2.0");
  EXPECT_NE(text("select ti from 桩号孔号表"), "2020-01-01 00:00:00");
  // The sample below the last layer keeps its number; the list of "2" still finds it.
  EXPECT_EQ(text("select 层号 from 取样标贯表 where id=?", {static_cast<long long>(sample)}), "2");

  // Samples and tests ask their own questions.
  prompt.answers = {Answer::Yes};
  // The sample question names the hole and the 样号.
  EXPECT_TRUE(deleteFromList(project, prompt, ListType::Samples, sample));
  EXPECT_EQ(prompt.calls.back().text, "是否删除钻孔ZK1的取样：S？");
  EXPECT_EQ(count("select count(*) from 取样标贯表"), 0);
}

TEST_F(DataLists, DataRetrievalNumbersEveryHoleInOneEdit) {
  // A fresh project starts as 未校对, so the retrieval is due.
  ASSERT_EQ(project.setting("校对"), "未校对");
  hole("B2");
  hole("A1", 50);
  layerNo("A1", "1", 2);
  layerNo("A1", "2", 30);
  layerNo("B2", "7", 3);
  // Ends exactly at a layer bottom: that layer's number, not the next one's.
  const std::int64_t atBottom = record("A1", "砼样", 1.7f, 2, "");
  // 2.5–2.8 lies below the 2 m bottom, inside the layer reaching 30 m, numbered "2".
  const std::int64_t below = record("A1", "标贯", 2.5f, 2.8f, "");
  const std::int64_t other = record("B2", "岩样", 1, 1.3f, "");
  // The stored YS of 1 and 终孔深度 of 30 let the retrieval's page count be seen to change.
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=30, YS=1 WHERE 孔号='A1'"));
  const auto numberOf = [&](std::int64_t id) {
    return text("select 层号 from 取样标贯表 where id=?", {static_cast<long long>(id)});
  };

  // A refused write undoes every hole's numbers and is told once.
  ASSERT_TRUE(project.db().execute(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON 设置 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // The hole order is brought up to date as its own edit before the retrieval.
  ASSERT_TRUE(order.refresh(project));
  // markSaved lets the failed run be shown to leave the project unchanged.
  project.markSaved();
  // The trigger blocks only writes to 设置, yet every sample number and YS stays as before, and one
  // prompt reports the failure.
  EXPECT_FALSE(runDataRetrieval(session));
  EXPECT_EQ(numberOf(atBottom), "");
  EXPECT_EQ(numberOf(other), "");
  EXPECT_EQ(text("select YS from 桩号孔号表 where 孔号='A1'"), "1");
  EXPECT_EQ(project.setting("校对"), "未校对");
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(prompt.calls.size(), 1u);
  ASSERT_TRUE(project.db().execute("DROP TRIGGER refuse"));

  // With the trigger gone, the same run numbers every hole, sets YS from 30 m at 1:50, and marks
  // the project proofread and changed.
  EXPECT_TRUE(runDataRetrieval(session));
  EXPECT_EQ(numberOf(atBottom), "1");
  EXPECT_EQ(numberOf(below), "2");
  EXPECT_EQ(numberOf(other), "7");
  // 30 m at 1:50 is 2400 units: four pages of 740.
  EXPECT_EQ(text("select YS from 桩号孔号表 where 孔号='A1'"), "4");
  EXPECT_EQ(project.setting("校对"), "已校对");
  EXPECT_TRUE(project.isChanged());
}

TEST_F(DataLists, LayerNumberTreeRunsTheRetrievalOnceAndKeepsTheHoleOrderCurrent) {
  hole("ZK10");
  hole("ZK2");
  layerNo("ZK2", "1", 3);
  const std::int64_t s = record("ZK2", "砼样", 1, 1.5f, "");
  // Flags the hole set as changed, so building the tree must also bring the hole order up to date.
  project.markHoleSetChanged();
  const LayerNumberTree tree = layerNumberTreeItems(session, prompt);
  EXPECT_EQ(tree.items, (std::vector<std::string>{"1"}));
  EXPECT_EQ(project.setting("校对"), "已校对");
  EXPECT_EQ(text("select 层号 from 取样标贯表 where id=?", {static_cast<long long>(s)}), "1");
  // The order is renumbered and written, so SX and the flag agree.
  EXPECT_FALSE(project.holeSetChanged());
  // SX places ZK2 before ZK10, which plain text order would reverse.
  EXPECT_EQ(text("select group_concat(孔号) from (select 孔号 from 桩号孔号表 order by SX)"), "ZK2,ZK10");
  EXPECT_EQ(holeTreeItems(session), (std::vector<std::string>{"ZK2", "ZK10"}));

  // Once proofread, building the tree leaves the numbers alone.
  ASSERT_TRUE(project.db().execute("UPDATE 取样标贯表 SET 层号='x'"));
  layerNumberTreeItems(session, prompt);
  EXPECT_EQ(text("select 层号 from 取样标贯表"), "x");
}

TEST_F(DataLists, LargeHolesFillAndABrokenReadIsNoList) {
  proofread();
  hole("ZK1");
  const std::string longText(5000, 'x');
  // 10000 layers with 5000-character descriptions. i % 7 yields the seven numbers "0" to "6".
  for (int i = 1; i <= 10000; ++i) layerNo("ZK1", std::to_string(i % 7), static_cast<float>(i) / 10, longText);
  const ListRows rows = listRows(project, ListType::Layers, {ListKind::Hole, "ZK1"});
  EXPECT_FALSE(rows.failed);
  ASSERT_EQ(rows.rows.size(), 10000u);
  // The last bottom, 10000 / 10, shows as "1000.00", and the long description comes back whole.
  EXPECT_EQ(rows.rows.back().cells[3], "1000.00");
  EXPECT_EQ(rows.rows.back().cells[4], longText);
  EXPECT_EQ(layerNumberTreeItems(session, prompt).items.size(), 7u);

  // Once 取样标贯表 is dropped, the samples list comes back marked failed.
  ASSERT_TRUE(project.db().execute("DROP TABLE 取样标贯表"));
  EXPECT_TRUE(listRows(project, ListType::Samples, {ListKind::Hole, "ZK1"}).failed);
}

}  // namespace
}  // namespace corvane
