// Edits made of several statements whose second statement is refused: the project stays
// as it was, the user is told once and the changed flag keeps its value.
#include <gtest/gtest.h>

#include <functional>

#include "project_fixture.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/record_edits.h"

namespace corvane {
namespace {

// Fixture with one hole A holding layers at 1.0 and 2.0 m and two 砼样 samples, plus a tested pile
// P1 that names A as its second hole. The project is saved before A is loaded as current at
// position 1, so each case starts from an unchanged project whose order already lists A.
class EditFailure : public test::ProjectFixture {
 protected:
  void SetUp() override {
    test::ProjectFixture::SetUp();
    hole("A");
    layer("A", 1.0f);
    layer("A", 2.0f);
    sample("A", "砼样", 0.5f);
    sample("A", "砼样", 1.5f);
    // P1 refers to A in 孔2, so the rename and delete edits have a tested-pile row that they could
    // rewrite and that the dump compares.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 检测桩表 (桩号, 孔1, 孔2) VALUES ('P1', 'X', 'A')"));
    // Saving here clears the changed flag, which lets each case check that a refused edit does not
    // set it.
    ASSERT_TRUE(project.save());
    ASSERT_TRUE(order.refresh(project));
    ASSERT_TRUE(current.load(project, holeId(project, "A")));
    current.position = 1;
  }
  // Every row of every table an edit may touch, as text.
  std::string dump() {
    // Builds one line per row, with "|" after every cell, for each table in turn. Any changed,
    // added or removed row therefore changes the text. ORDER BY id keeps the text independent of
    // the order in which rows happen to be stored.
    std::string out;
    for (const char* table : {"桩号孔号表", "分层表", "取样标贯表", "检测桩表"}) {
      SqlRecordset rs = project.query(std::string("SELECT * FROM ") + table + " ORDER BY id");
      while (rs.next()) {
        for (int i = 0; i < rs.columnCount(); ++i) out += rs.text(i) + "|";
        out += "\n";
      }
      // Without this check a failing query would yield an empty part of the dump, and two such
      // dumps would still compare equal.
      EXPECT_FALSE(rs.failed());
    }
    return out;
  }
  // Reads min(id) through the fixture's count helper, giving the id of A's first row in that
  // table; the delete cases pass it as the row to remove.
  std::int64_t firstId(const char* table) {
    return count(std::string("SELECT min(id) FROM ") + table + " WHERE 孔号='A'");
  }
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
};

// One refused edit: its name for the trace, the trigger clause that picks the statement to refuse,
// and the call that runs the edit.
struct Case {
  const char* edit;
  // Makes the statement after the edit's first one fail.
  const char* trigger;
  std::function<void()> run;
};

TEST_F(EditFailure, ARefusedSecondStatementLeavesTheProjectAsItWas) {
  // Each trigger clause targets a table the edit writes after its first statement. In "sample
  // layers" the WHEN clause lets the first sample row update and refuses only the later one, so
  // the first write has already happened when the abort comes.
  const Case cases[] = {
      {"copy hole", "BEFORE INSERT ON 分层表",
       [this] { EXPECT_FALSE(addHole(session, "B", true).added); }},
      {"rename hole", "BEFORE UPDATE ON 取样标贯表",
       [this] { EXPECT_FALSE(renameHole(session, "B").renamed); }},
      {"delete hole", "BEFORE DELETE ON 取样标贯表",
       [this] {
         prompt.answers.push_back(Answer::Yes);
         EXPECT_FALSE(deleteHole(session, "A", true).deleted);
       }},
      {"save layer", "BEFORE UPDATE ON 桩号孔号表",
       [this] {
         EXPECT_FALSE(saveLayer(project, prompt, "A", 0, {"3", "3.5", "新层", "", "", ""}));
       }},
      {"delete layer", "BEFORE UPDATE ON 桩号孔号表",
       [this] {
         prompt.answers.push_back(Answer::Yes);
         EXPECT_FALSE(deleteLayerAsked(project, prompt, firstId("分层表")));
       }},
      {"save sample", "BEFORE UPDATE ON 桩号孔号表",
       [this] {
         EXPECT_FALSE(saveSample(project, prompt, "A", 0, {"9", "1.6", "1.7", "30", "砼样"}));
       }},
      {"delete sample", "BEFORE UPDATE ON 桩号孔号表",
       [this] {
         prompt.answers.push_back(Answer::Yes);
         EXPECT_FALSE(deleteSample(project, prompt, firstId("取样标贯表")));
       }},
      {"save test", "BEFORE UPDATE ON 桩号孔号表",
       [this] {
         EXPECT_FALSE(saveTest(project, prompt, "A", 0, {"1.2", "1.5", "12", ""}));
       }},
      {"sample layers", "BEFORE UPDATE ON 取样标贯表 WHEN OLD.id > (SELECT min(id) FROM 取样标贯表)",
       [this] { EXPECT_FALSE(assignSampleLayers(project, "A")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Statements the edit writes unchanged: the layer numbers must really change.
    ASSERT_TRUE(project.db().execute("UPDATE 取样标贯表 SET 层号='?'"));
    // Saving the reset keeps it out of the changed state the edit is checked against.
    ASSERT_TRUE(project.save());
    // RAISE(ABORT) makes the matching statement fail with the text 'refused', which the message
    // count below looks for.
    ASSERT_TRUE(project.db().execute(std::string("CREATE TEMP TRIGGER refuse ") + c.trigger +
                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Taken after the trigger exists, so the dump itself is unaffected by it and compares only
    // rows.
    const std::string before = dump();
    prompt.calls.clear();
    c.run();
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(project.isChanged());
    // Exactly one message carries the database's text: the failure is reported once, not once per
    // refused row.
    int told = 0;
    for (const auto& call : prompt.calls)
      if (call.text.find("refused") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
    // Every queued answer has been used, so no question was skipped on the way to the failure.
    EXPECT_TRUE(prompt.answers.empty());
    // Each case creates its own trigger under the same name, so this one must be dropped first.
    ASSERT_TRUE(project.db().execute("DROP TRIGGER temp.refuse"));
  }
}

// SQLite resolves an unqualified table name in the temp schema first, so the temp view hides the
// real table while the view reads the real rows through main.
TEST_F(EditFailure, AFailedReadOfTheDerivedValuesStoresNoZeros) {
  struct ReadCase {
    const char* edit;
    // A table shadowed by a view whose rows fail to step (abs() of the smallest integer).
    const char* table;
    const char* view;
    std::function<void()> run;
  };
  const ReadCase cases[] = {
      {"derived values",
       "分层表", "SELECT 孔号, 风化程度, id, "
       "abs(-9223372036854775807 - 1) AS 层底深度 FROM main.分层表",
       [this] { recomputeDerivedValues(project, "A"); }},
      {"sample counts",
       "取样标贯表", "SELECT 孔号, abs(-9223372036854775807 - 1) AS 类型 "
       "FROM main.取样标贯表",
       [this] { storeSampleCounts(project, "A"); }},
      {"one sample count",
       "取样标贯表", "SELECT 孔号, 类型 FROM main.取样标贯表 "
       "WHERE abs(-9223372036854775807 - 1) > 0",
       [this] { EXPECT_FALSE(storeSampleCount(project, "A", "砼样")); }},
      {"page count inside a hole edit",
       "桩号孔号表", "SELECT 孔号, abs(-9223372036854775807 - 1) AS 终孔深度, "
       "比例, YS FROM main.桩号孔号表",
       [this] {
         // The write happens inside the scope before the failing read; commit must return false
         // and the dump shows that the 描述 change was undone too.
         EditScope edit(project);
         project.write("UPDATE 分层表 SET 描述='改' WHERE 孔号='A'");
         recomputePageCount(project, "A");
         EXPECT_FALSE(edit.commit());
       }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.edit);
    // Values the zeros of a failed read would overwrite.
    ASSERT_TRUE(project.db().execute(
        "UPDATE 桩号孔号表 SET 检测桩长=9, 沉渣厚度=9, 终孔深度=9, 砼样数量=9, 岩样数量=9, "
        "标贯数量=9, YS=9"));
    ASSERT_TRUE(project.save());
    // dump() reads the same tables by their unqualified names, so it must run before the view
    // exists and again only after it is dropped.
    const std::string before = dump();
    ASSERT_TRUE(project.db().execute(std::string("CREATE TEMP VIEW ") + c.table + " AS " + c.view));
    prompt.calls.clear();
    c.run();
    ASSERT_TRUE(project.db().execute(std::string("DROP VIEW temp.") + c.table));
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(project.isChanged());
    // One message for the failed read, whatever number of rows it reached.
    EXPECT_EQ(prompt.calls.size(), 1u);
  }
}

// After renaming, P1's 孔2 follows the hole to B and both layers move with it. After deleting B, P1
// still names B while B's layers go; with only A's two layers in the project, none are left.
TEST_F(EditFailure, RenamedHoleStaysInItsTestedPileAndDeletedHoleStaysListed) {
  ASSERT_TRUE(renameHole(session, "B").renamed);
  // 孔3 was never set, so ifnull turns its null into an empty piece and gives the trailing comma.
  EXPECT_EQ(text("SELECT 孔1 || ',' || 孔2 || ',' || ifnull(孔3, '') FROM 检测桩表"), "X,B,");
  EXPECT_EQ(count("SELECT count(*) FROM 分层表 WHERE 孔号='B'"), 2);
  prompt.answers.push_back(Answer::Yes);
  ASSERT_TRUE(deleteHole(session, "B", true).deleted);
  EXPECT_EQ(text("SELECT 孔2 FROM 检测桩表"), "B");
  EXPECT_EQ(count("SELECT count(*) FROM 分层表"), 0);
}

}  // namespace
}  // namespace corvane
