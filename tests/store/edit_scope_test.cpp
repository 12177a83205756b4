/*
 * Checks that an EditScope makes its writes all-or-nothing. A refused statement rolls back every
 * write of its scope and of any scope around it, and later writes are skipped. The failure is
 * shown once through the prompt, by the outermost scope, and the changed flag rises only for a
 * committed edit. dump snapshots three tables for before-and-after comparison, and
 * refuseLayerWrites adds a trigger that makes the layer table refuse updates. A last test covers
 * how SqlRecordset tells a failed step from the end of its rows.
 */
#include <gtest/gtest.h>

#include "store/project_database.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

// Every row of the tables an edit touches, as text, to compare before and after.
std::string dump(ProjectDatabase& project) {
  std::string out;
  for (const char* table : {"桩号孔号表", "分层表", "取样标贯表"}) {
    // quote(孔号) shows the hole number together with its storage type, so text turned into a number
    // would differ; ordering by rowid keeps the dump stable.
    SqlRecordset rs = project.query(std::string("SELECT quote(孔号), * FROM ") + table + " ORDER BY rowid");
    while (rs.next()) {
      for (int i = 0; i < rs.columnCount(); ++i) out += rs.text(i) + "|";
      out += "\n";
    }
    EXPECT_FALSE(rs.failed());
  }
  return out;
}

class EditScopeTest : public ::testing::Test {
 protected:
  // The fixture ends with a save, so isChanged starts false.
  EditScopeTest() : project(prompt, "edit-key") {
    const std::string path = dir.path("p.gcs");
    EXPECT_TRUE(project.createFile(path));
    EXPECT_TRUE(project.beginSession());
    EXPECT_TRUE(project.write("INSERT INTO 桩号孔号表 (孔号) VALUES (?)", {"ZK1"}));
    EXPECT_TRUE(project.write("INSERT INTO 分层表 (孔号, 层底深度) VALUES (?, ?)", {"ZK1", 1.5f}));
    EXPECT_TRUE(project.save());
  }
  // The second table of an edit refuses every change, as a damaged or foreign file may.
  void refuseLayerWrites() {
    // Only UPDATEs on the layer table are refused; inserts and deletes still pass.
    ASSERT_TRUE(project.db().execute(
        "CREATE TEMP TRIGGER refuse_layers BEFORE UPDATE ON 分层表 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  TempDir dir;
  ScriptedPrompt prompt;
  ProjectDatabase project;
};

TEST_F(EditScopeTest, AFailureInTheMiddleLeavesNothingAndIsToldOnce) {
  refuseLayerWrites();
  const std::string before = dump(project);
  {
    EditScope edit(project);
    // This first write succeeds and must be taken back when the scope fails.
    EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 孔号=? WHERE 孔号=?", {"ZK9", "ZK1"}));
    EXPECT_FALSE(project.write("UPDATE 分层表 SET 孔号=? WHERE 孔号=?", {"ZK9", "ZK1"}));
    // Later statements of a failed edit are not even tried.
    EXPECT_FALSE(project.write("UPDATE 取样标贯表 SET 孔号=? WHERE 孔号=?", {"ZK9", "ZK1"}));
    EXPECT_FALSE(edit.ok());
    EXPECT_FALSE(edit.commit());
  }
  EXPECT_EQ(dump(project), before);
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_NE(prompt.calls[0].text.find("refused"), std::string::npos);
  EXPECT_FALSE(project.isChanged());
}

TEST_F(EditScopeTest, AKeptEditRaisesTheFlagAndNestedFailureUndoesTheOuterEdit) {
  {
    EditScope edit(project);
    EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 孔号=? WHERE 孔号=?", {"ZK2", "ZK1"}));
    EXPECT_TRUE(edit.commit());
  }
  EXPECT_TRUE(project.isChanged());
  EXPECT_TRUE(project.save());
  refuseLayerWrites();
  const std::string before = dump(project);
  {
    EditScope outer(project);
    EXPECT_TRUE(project.write("UPDATE 桩号孔号表 SET 孔号=? WHERE 孔号=?", {"ZK3", "ZK2"}));
    {
      EditScope inner(project);
      EXPECT_FALSE(project.write("UPDATE 分层表 SET 孔号=? WHERE 孔号=?", {"ZK3", "ZK1"}));
      EXPECT_FALSE(inner.commit());
      EXPECT_TRUE(prompt.calls.empty()) << "only the outermost edit reports";
    }
    EXPECT_FALSE(outer.commit());
  }
  // The inner failure also rolls back the outer ZK2 to ZK3 rename, and the flag stays down, as it
  // was after the save.
  EXPECT_EQ(dump(project), before);
  EXPECT_EQ(prompt.calls.size(), 1u);
  EXPECT_FALSE(project.isChanged());
}

TEST_F(EditScopeTest, AScopeLeftWithoutCommitRollsBackSilently) {
  const std::string before = dump(project);
  {
    EditScope edit(project);
    EXPECT_TRUE(project.write("DELETE FROM 分层表"));
  }
  EXPECT_EQ(dump(project), before);
  EXPECT_TRUE(prompt.calls.empty());
  EXPECT_FALSE(project.isChanged());
  // A writeEach is one edit: the refused row undoes the rows before it.
  ASSERT_TRUE(project.db().execute(
      "CREATE TEMP TRIGGER refuse_two BEFORE UPDATE ON 桩号孔号表 WHEN NEW.SX = 2 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // The row with SX = 1 passes and SX = 2 is refused, and the first row's change is rolled back
  // with it.
  EXPECT_FALSE(project.writeEach("UPDATE 桩号孔号表 SET SX=? WHERE 孔号=?", {{1, "ZK1"}, {2, "ZK1"}}));
  EXPECT_EQ(dump(project), before);
  EXPECT_EQ(prompt.calls.size(), 1u);
  EXPECT_FALSE(project.isChanged());
}

TEST(SqlRecordsetTest, AFailedStepIsNotTheEndOfTheRows) {
  SqlDatabase db;
  ASSERT_TRUE(db.openInMemory());
  ASSERT_TRUE(db.execute("CREATE TABLE t (a)"));
  ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1), (2)"));
  SqlRecordset ok = db.prepare("SELECT a FROM t");
  while (ok.next()) {}
  EXPECT_FALSE(ok.failed());
  // abs() of the smallest integer overflows at the second row: the step fails.
  ASSERT_TRUE(db.execute("INSERT INTO t VALUES (-9223372036854775808)"));
  SqlRecordset bad = db.prepare("SELECT abs(a) FROM t");
  int rows = 0;
  while (bad.next()) ++rows;
  // Rows 1 and 2 come back, then the third value overflows and next() stops; only failed() tells
  // this from a normal end.
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(bad.failed());
}

}  // namespace
}  // namespace corvane
