// The undo steps of the records' edits: one per edit, each named for what it did and where.
#include <gtest/gtest.h>

#include <functional>

#include "project_fixture.h"
#include "records/current_hole.h"
#include "records/data_lists.h"
#include "records/header_fields.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/record_edits.h"

namespace corvane {
namespace {

// ZK1 starts with layer 3, one 砼样 sample and a penetration test from 2.0 to 2.3, so every edit
// below has a row to act on.
class StepNames : public test::ProjectFixture {
 protected:
  void SetUp() override {
    test::ProjectFixture::SetUp();
    ASSERT_TRUE(addHole(session, "ZK1", false).added);
    ASSERT_TRUE(saveLayer(project, prompt, "ZK1", 0, {"3", "4.5", "砂岩", "", "", ""}));
    ASSERT_TRUE(saveSample(project, prompt, "ZK1", 0, {"1-1", "1.0", "1.3", "30", "砼样"}));
    ASSERT_TRUE(saveTest(project, prompt, "ZK1", 0, {"2.0", "2.3", "12", ""}));
  }
  // Each query returns one integer id, so count reads it.
  std::int64_t idOf(const char* sql) { return count(sql); }

  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
};

TEST_F(StepNames, EachEditIsOneStepNamedForWhatItDid) {
  struct Case {
    const char* name;
    std::function<bool()> edit;
  };
  // A layer step is named by its 层号, or by its depth with two decimals and m when 层号 is empty. The
  // hole's number is added in brackets.
  const Case cases[] = {
      {"修改工程名称 (ZK1)",
       [&] { return writeHeaderField(project, current, HeaderField::工程名称, "大桥"); }},
      {"增加分层 5 (ZK1)", [&] { return saveLayer(project, prompt, "ZK1", 0, {"5", "9", "", "", "", ""}); }},
      {"修改分层 3a (ZK1)",
       [&] {
         return saveLayer(project, prompt, "ZK1", idOf("select min(id) from 分层表"),
                          {"3a", "4.5", "砂岩", "", "", ""});
       }},
      {"增加分层 12.00m (ZK1)",
       [&] { return saveLayer(project, prompt, "ZK1", 0, {"", "12", "", "", "", ""}); }},
      {"删除分层 5 (ZK1)", [&] { return removeLayer(project, idOf("select id from 分层表 where 层号='5'")); }},
      {"修改取样 1-1 (ZK1)",
       [&] {
         return saveSample(project, prompt, "ZK1", idOf("select id from 取样标贯表 where 类型='砼样'"),
                           {"1-1", "1.0", "1.4", "31", "砼样"});
       }},
      {"增加标贯 3.00～3.30 (ZK1)", [&] { return saveTest(project, prompt, "ZK1", 0, {"3", "3.3", "9", ""}); }},
      {"删除标贯 2.00～2.30 (ZK1)",
       [&] {
         // The delete asks for confirmation first, so a Yes is queued just before it.
         prompt.answers.push_back(Answer::Yes);
         return deletePenetrationTest(project, prompt,
                                      idOf("select id from 取样标贯表 where 顶深度=2"));
       }},
      {"删除取样 1-1 (ZK1)",
       [&] {
         prompt.answers.push_back(Answer::Yes);
         return deleteSample(project, prompt, idOf("select id from 取样标贯表 where 类型='砼样'"));
       }},
      {"复制钻孔 ZK1 为 ZK2", [&] { return addHole(session, "ZK2", true).added; }},
      {"修改孔号 ZK2 为 ZK3", [&] { return renameHole(session, "ZK3").renamed; }},
      {"增加钻孔 ZK4", [&] { return addHole(session, "ZK4", false).added; }},
      {"删除钻孔 ZK4",
       [&] {
         prompt.answers.push_back(Answer::Yes);
         return deleteHole(session, "ZK4", true).deleted;
       }},
      {"数据检索",
       [&] {
         EXPECT_TRUE(project.db().execute("UPDATE 取样标贯表 SET 层号=NULL"));
         return runDataRetrieval(session);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each edit must add exactly one undo step and give it the expected name.
    const std::size_t steps = project.history().undoCount();
    ASSERT_TRUE(c.edit());
    EXPECT_EQ(project.history().undoCount(), steps + 1);
    EXPECT_EQ(project.history().undoName(), c.name);
  }
  // Taking the hole additions back takes their renumbering of the order with them.
  while (project.history().undoName() != "复制钻孔 ZK1 为 ZK2") ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 1);
  EXPECT_EQ(text("select SX from 桩号孔号表"), "1");
  // The order's list is checked only after a refresh from the project, which picks up what the
  // undo changed in the table.
  ASSERT_TRUE(order.refresh(project));
  EXPECT_EQ(order.numbers(), std::vector<std::string>{"ZK1"});
  // The undone copy becomes the next step to redo.
  EXPECT_EQ(project.history().redoName(), "复制钻孔 ZK1 为 ZK2");
}

}  // namespace
}  // namespace corvane
