// The undo stack as the project keeps it: what a step takes back and makes again, where
// steps begin and end, the limits, the changed flag, and refusals.
#include <gtest/gtest.h>

#include "store/project_database.h"
#include "table_dump.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::dumpTables;

class EditHistoryTest : public ::testing::Test {
 protected:
  EditHistoryTest() : project(prompt, "history-key") {
    EXPECT_TRUE(project.createFile(dir.path("p.gcs")));
    EXPECT_TRUE(project.beginSession());
    EXPECT_TRUE(project.history().recording());
    EXPECT_TRUE(project.write("INSERT INTO 桩号孔号表 (孔号, 比例) VALUES (?, ?)", {"ZK1", 100}));
    EXPECT_TRUE(project.write("INSERT INTO 分层表 (孔号, 层号, 层底深度) VALUES (?, ?, ?)",
                              {"ZK1", "1", 1.5f}));
    EXPECT_TRUE(project.save());
    project.history().clear();
    project.history().setPlaceSource([this] { return place; });
  }
  std::string dump() { return dumpTables(project.db()); }
  bool edit(const std::string& name, const std::string& sql, const std::vector<BindValue>& v = {}) {
    EditScope scope(project, name);
    project.write(sql, v);
    return scope.commit();
  }
  EditHistory& history() { return project.history(); }

  test::TempDir dir;
  test::ScriptedPrompt prompt;
  ProjectDatabase project;
  EditPlace place{"ZK1", 1};
};

TEST_F(EditHistoryTest, UndoPutsBackValuesTypesAndIdsAndRedoMakesTheEditAgain) {
  // Every storage class in untyped columns, a real that no short text gives back, and a
  // blob with a zero byte; then a change of each value to another type.
  ASSERT_TRUE(project.db().execute(
      "UPDATE 分层表 SET 描述=?, 采取率=?, 岩性花纹=?, 风化程度=?, ti=NULL WHERE 孔号='ZK1'",
      {0.1 + 0.2, static_cast<long long>(1) << 40, BindValue::blob({'a', 0, 'b'}), "文本"}));
  const std::string start = dump();
  ASSERT_TRUE(edit("修改分层 1 (ZK1)",
                   "UPDATE 分层表 SET 描述=?, 采取率=?, 岩性花纹=?, 风化程度=?, ti=? WHERE 孔号='ZK1'",
                   {"0.3", 1.0, "ab", BindValue::blob({'x'}), 7}));
  ASSERT_TRUE(edit("删除分层 1 (ZK1)", "DELETE FROM 分层表 WHERE 孔号='ZK1'"));
  ASSERT_TRUE(edit("增加分层 2 (ZK1)",
                   "INSERT INTO 分层表 (孔号, 层号, 层底深度) VALUES ('ZK1', '2', 3.25)"));
  const std::string end = dump();
  EXPECT_EQ(history().undoName(), "增加分层 2 (ZK1)");

  std::vector<std::string> states = {end};
  while (history().canUndo()) {
    ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
    states.push_back(dump());
  }
  EXPECT_EQ(dump(), start);
  EXPECT_EQ(history().redoName(), "修改分层 1 (ZK1)");
  for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
    ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
    EXPECT_EQ(dump(), *it);
  }
  EXPECT_EQ(dump(), end);
  EXPECT_TRUE(prompt.calls.empty());
}

TEST_F(EditHistoryTest, AnUndoneInsertGivesItsIdBackAndTheTableCounterWithIt) {
  const std::string start = dump();
  ASSERT_TRUE(edit("增加分层", "INSERT INTO 分层表 (孔号, 层号) VALUES ('ZK1', '2')"));
  const long long id = project.db().lastInsertRowId();
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(dump(), start) << "the id counter goes back too";
  ASSERT_TRUE(edit("增加分层", "INSERT INTO 分层表 (孔号, 层号) VALUES ('ZK1', '3')"));
  EXPECT_EQ(project.db().lastInsertRowId(), id);
  // The first row a table ever gets: its counter row goes away with it.
  const std::string before = dump();
  ASSERT_TRUE(edit("增加结论", "INSERT INTO 结论表 (结论_桩号) VALUES ('P1')"));
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(dump(), before);
}

TEST_F(EditHistoryTest, ColumnsOfTheFileBeyondTheSchemaComeBackTooWhateverTheirNames) {
  // A file written by another program may carry more columns, named as it liked.
  project.closeProject();
  {
    SqlDatabase raw;
    ASSERT_TRUE(raw.open(dir.path("p.gcs"), "history-key", OpenMode::ReadWrite));
    ASSERT_TRUE(raw.execute("ALTER TABLE 分层表 ADD COLUMN \"a\"\"b); DROP TABLE 设置; --\""));
    ASSERT_TRUE(raw.execute("ALTER TABLE 分层表 ADD COLUMN rowid"));
    ASSERT_TRUE(raw.execute("UPDATE 分层表 SET \"a\"\"b); DROP TABLE 设置; --\"='kept', rowid=9"));
  }
  ASSERT_EQ(project.openFile(dir.path("p.gcs")), OpenError::None);
  ASSERT_TRUE(history().recording());
  const std::string start = dump();
  ASSERT_TRUE(edit("删除分层", "DELETE FROM 分层表"));
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(dump(), start);
  EXPECT_TRUE(project.db().tableExists("设置"));
}

TEST_F(EditHistoryTest, StepsAreTheOutermostEditsAndNothingElse) {
  const std::size_t before = history().stepCount();
  {
    // Nested scopes are one step; an unnamed outer one takes the inner name.
    EditScope outer(project);
    {
      EditScope inner(project, "修改比例 (ZK1)");
      project.write("UPDATE 桩号孔号表 SET 比例=200");
      ASSERT_TRUE(inner.commit());
    }
    project.write("UPDATE 桩号孔号表 SET YS=3");
    ASSERT_TRUE(outer.commit());
  }
  EXPECT_EQ(history().stepCount(), before + 1);
  EXPECT_EQ(history().undoName(), "修改比例 (ZK1)");
  {
    // An UndoStep groups edits that keep their own all-or-nothing.
    UndoStep step(project, "导入钻孔");
    edit("", "INSERT INTO 桩号孔号表 (孔号) VALUES ('A')");
    edit("", "INSERT INTO 桩号孔号表 (孔号) VALUES ('B')");
    {
      EditScope failed(project);
      project.write("INSERT INTO 桩号孔号表 (孔号) VALUES ('C')");
      failed.fail("gave up");
      EXPECT_FALSE(failed.commit());
    }
    step.rename("导入钻孔 (2个)");
  }
  EXPECT_EQ(history().stepCount(), before + 2);
  EXPECT_EQ(history().undoName(), "导入钻孔 (2个)");
  // A write alone is a step of its own, under the general name.
  EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 备注='x' WHERE 孔号='A'"));
  EXPECT_EQ(history().undoName(), history_text::kUnnamed);
  const std::size_t steps = history().stepCount();
  // No step: an edit given up, a write that changes nothing, reading, writes made around
  // the project (a fixture's), and bookkeeping right after opening.
  {
    EditScope given(project, "given up");
    project.write("DELETE FROM 桩号孔号表");
  }
  EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 比例=200 WHERE 孔号='ZK1'"));
  EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 比例=? WHERE 孔号='ZK9'", {1}));
  project.query("SELECT * FROM 桩号孔号表").count();
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 备注='y'"));
  {
    BaselineWrites baseline(project);
    EXPECT_TRUE(project.writeEach("UPDATE 桩号孔号表 SET SX=? WHERE 孔号=?", {{1, "ZK1"}}));
  }
  EXPECT_EQ(history().stepCount(), steps);

  // The group's undo takes both holes.
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(project.db().scalarInteger("SELECT count(*) FROM 桩号孔号表"), 1);
}

TEST_F(EditHistoryTest, AnEditAfterAnUndoDropsTheUndoneSteps) {
  edit("一", "UPDATE 桩号孔号表 SET 比例=1");
  edit("二", "UPDATE 桩号孔号表 SET 比例=2");
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(history().redoName(), "二");
  edit("三", "UPDATE 桩号孔号表 SET 比例=3");
  EXPECT_FALSE(history().canRedo());
  EXPECT_EQ(history().stepCount(), 2u);
  // An undo reports where its step was made; a redo where its undo was asked for.
  place = {"ZK1", 2};
  StepResult r = project.undo();
  EXPECT_EQ(r.name, "三");
  EXPECT_EQ(r.place.page, 1);
  place = {"ZK7", 4};
  r = project.redo();
  EXPECT_EQ(r.place.hole, "ZK1");
  EXPECT_EQ(r.place.page, 2);
  EXPECT_EQ(project.redo().outcome, StepOutcome::Nothing);
}

TEST_F(EditHistoryTest, TheChangedFlagFollowsTheStack) {
  EXPECT_FALSE(project.isChanged());
  edit("一", "UPDATE 桩号孔号表 SET 比例=1");
  EXPECT_TRUE(project.isChanged());
  ASSERT_TRUE(project.save());
  EXPECT_FALSE(project.isChanged());
  EXPECT_TRUE(history().canUndo()) << "the steps survive a save";
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_TRUE(project.isChanged()) << "the saved state was left";
  ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
  EXPECT_FALSE(project.isChanged()) << "back at the saved state";
  edit("二", "UPDATE 桩号孔号表 SET 比例=2");
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_FALSE(project.isChanged());
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_TRUE(project.isChanged());
  // A new edit below the saved state: the saved state can no longer be reached.
  edit("三", "UPDATE 桩号孔号表 SET 比例=3");
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_TRUE(project.isChanged());
  // A change the stack does not carry keeps the flag up until the next save.
  ASSERT_TRUE(project.save());
  project.markChanged();
  edit("四", "UPDATE 桩号孔号表 SET 比例=4");
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_TRUE(project.isChanged());
}

TEST_F(EditHistoryTest, TheLimitsDropTheOldestStepsWhole) {
  history().setLimits(3, EditHistory::kMaxBytes);
  ASSERT_TRUE(project.save());
  for (int i = 1; i <= 5; ++i)
    edit("步" + std::to_string(i), "UPDATE 桩号孔号表 SET 比例=?", {i});
  EXPECT_EQ(history().stepCount(), 3u);
  while (history().canUndo()) ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(history().redoName(), "步3");
  EXPECT_EQ(project.db().scalarInteger("SELECT 比例 FROM 桩号孔号表"), 2);
  EXPECT_TRUE(project.isChanged()) << "the saved state went with the dropped steps";
  while (history().canRedo()) ASSERT_EQ(project.redo().outcome, StepOutcome::Done);

  // By size: a step of many rows pushes the small ones out, but never goes itself.
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(project.db().execute("INSERT INTO 分层表 (孔号, 描述) VALUES ('ZK1', ?)",
                                     {std::string(40, 'x')}));
  history().setLimits(EditHistory::kMaxSteps, 4000);
  EXPECT_EQ(history().stepCount(), 3u);
  {
    UndoStep big(project, "导入");
    project.write("UPDATE 分层表 SET 描述='y'");
  }
  EXPECT_EQ(history().stepCount(), 1u);
  EXPECT_EQ(history().undoName(), "导入");
  EXPECT_GT(history().recordedBytes(), 4000u);
}

TEST_F(EditHistoryTest, TheRecordedSizeFollowsEveryChangeOfTheStack) {
  // The size is kept up to date step by step, not summed anew: each way the stack changes
  // must bring it to what the steps left take. The steps below log the same row and
  // values of the same types under names of the same length, so each takes as much.
  place = {};
  edit("一", "UPDATE 桩号孔号表 SET 比例=1");
  const std::size_t one = history().recordedBytes();
  edit("二", "UPDATE 桩号孔号表 SET 比例=2");
  EXPECT_EQ(history().recordedBytes(), 2 * one);
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(history().recordedBytes(), 2 * one);
  ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
  EXPECT_EQ(history().recordedBytes(), 2 * one);
  edit("三", "UPDATE 桩号孔号表 SET 比例=3");  // drops 二
  EXPECT_EQ(history().recordedBytes(), 2 * one);
  history().setLimits(1, EditHistory::kMaxBytes);  // drops 一
  EXPECT_EQ(history().recordedBytes(), one);
  history().clear();
  EXPECT_EQ(history().recordedBytes(), 0u);
}

TEST_F(EditHistoryTest, AStepTheFileRefusesLeavesProjectAndStackAsTheyWere) {
  edit("增加分层 2 (ZK1)", "INSERT INTO 分层表 (孔号, 层号) VALUES ('ZK1', '2')");
  edit("修改比例 (ZK1)", "UPDATE 桩号孔号表 SET 比例=300");
  ASSERT_TRUE(project.db().execute(
      "CREATE TEMP TRIGGER refuse BEFORE DELETE ON 分层表 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  const std::string before = dump();
  const StepResult r = project.undo();
  EXPECT_EQ(r.outcome, StepOutcome::Refused);
  EXPECT_EQ(dump(), before);
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "无法撤销：refused");
  EXPECT_EQ(history().undoName(), "增加分层 2 (ZK1)");
  EXPECT_EQ(history().redoName(), "修改比例 (ZK1)");
  // Redo still works, and so does the undo once the file takes it.
  ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
  EXPECT_EQ(project.db().scalarInteger("SELECT 比例 FROM 桩号孔号表"), 300);
  ASSERT_TRUE(project.db().execute("DROP TRIGGER refuse"));
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(project.db().scalarInteger("SELECT count(*) FROM 分层表"), 1);

  // A row changed around the history: the log no longer fits and nothing is applied.
  ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
  ASSERT_TRUE(project.db().execute("DELETE FROM 分层表 WHERE 层号='2'"));
  const std::string changed = dump();
  prompt.calls.clear();
  EXPECT_EQ(project.undo().outcome, StepOutcome::Refused);
  EXPECT_EQ(dump(), changed);
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, std::string("无法撤销：") + history_text::kOutOfStep);
}

TEST_F(EditHistoryTest, AReplayRefusedAfterItsStatementWroteLeavesNothingOfIt) {
  // The replay's inserts and updates keep no statement journal, so a statement that has
  // already written (here through a trigger of the file) and then fails is taken back by
  // the replay's savepoint alone.
  struct Case {
    const char* edit;     // the step, whose undo the trigger refuses
    const char* trigger;  // the statement of the replay that fails
  };
  const Case cases[] = {
      {"DELETE FROM 分层表 WHERE 孔号='ZK1'", "BEFORE INSERT ON 分层表"},
      {"UPDATE 分层表 SET 描述='新' WHERE 孔号='ZK1'", "AFTER UPDATE ON 分层表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    ASSERT_TRUE(edit("改", c.edit));
    ASSERT_TRUE(project.db().execute(std::string("CREATE TEMP TRIGGER refuse ") + c.trigger +
                                     " BEGIN INSERT INTO 结论表 (结论_桩号) VALUES ('P'); "
                                     "UPDATE 桩号孔号表 SET 比例=1; SELECT RAISE(FAIL, 'refused'); END"));
    const std::string before = dump();
    prompt.calls.clear();
    EXPECT_EQ(project.undo().outcome, StepOutcome::Refused);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(history().undoName(), "改");
    ASSERT_TRUE(project.db().execute("DROP TRIGGER refuse"));
    ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
    ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].text, "无法撤销：refused");
    ASSERT_EQ(project.undo().outcome, StepOutcome::Done) << "the next case starts from the fixture";
  }
}

TEST_F(EditHistoryTest, TheStackEmptiesWhenTheProjectIsRolledBackClosedOrOpened) {
  edit("一", "UPDATE 桩号孔号表 SET 比例=1");
  ASSERT_TRUE(project.discard());
  EXPECT_FALSE(history().canUndo());
  EXPECT_FALSE(project.isChanged());
  EXPECT_TRUE(history().recording()) << "the triggers outlive the rollback";
  edit("二", "UPDATE 桩号孔号表 SET 比例=2");
  EXPECT_TRUE(history().canUndo());
  ASSERT_EQ(project.openFile(dir.path("p.gcs")), OpenError::None);
  EXPECT_EQ(history().stepCount(), 0u);
  EXPECT_FALSE(project.isChanged());
  edit("三", "UPDATE 桩号孔号表 SET 比例=3");
  project.closeProject();
  EXPECT_EQ(history().stepCount(), 0u);
  EXPECT_FALSE(history().recording());
  // Read-only: nothing is recorded, nothing can be written.
  ASSERT_EQ(project.openFile(dir.path("p.gcs"), Access::ReadOnly), OpenError::None);
  EXPECT_FALSE(history().recording());
}

TEST_F(EditHistoryTest, NoUndoWhileAnEditIsInTheMaking) {
  edit("一", "UPDATE 桩号孔号表 SET 比例=1");
  EditScope open(project, "二");
  EXPECT_FALSE(history().canUndo());
  EXPECT_EQ(project.undo().outcome, StepOutcome::Nothing);
}

}  // namespace
}  // namespace corvane
