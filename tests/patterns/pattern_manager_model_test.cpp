/*
 * Drives PatternManagerModel over a pattern store of 129 rows. fill() lists every name and shows
 * the last row. importPattern() asks the prompt for a file and adds it to the library, and
 * deleteShown() asks before deleting and reports rows it may not delete. close() reloads the
 * library, so rows written through another connection appear. The fixture writes the store through
 * its own SqlDatabase connection, closes it, then loads the PatternLibrary the model works on; the
 * scripted prompt supplies files and answers and records every call.
 */
#include "patterns/pattern_manager_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/app_settings.h"
#include "patterns/pattern_library.h"
#include "store/sql_database.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;

struct ManagerFixture : ::testing::Test {
  test::TempDir dir;
  PatternPaths paths;
  std::unique_ptr<PatternLibrary> lib;
  ScriptedPrompt prompt;

  // Ids 1 to 127 are named p<id>, while 128 and 129 get their own names so that deletion can be
  // tried on a refused row and an allowed one; each picture is the bytes of img<id>.
  void SetUp() override {
    paths.programStore = dir.path("YXHW.DLL");
    SqlDatabase db;
    ASSERT_TRUE(db.open(paths.programStore, patternStoreKey(), OpenMode::CreateIfMissing));
    ASSERT_TRUE(db.execute("CREATE TABLE 花纹表 (id INTEGER PRIMARY KEY AUTOINCREMENT, 岩性定名 TEXT, 花纹 BLOB)"));
    for (int id = 1; id <= 129; ++id) {
      const std::string name = id == 128 ? "粉砂岩" : id == 129 ? "自定义" : "p" + std::to_string(id);
      const std::string img = "img" + std::to_string(id);
      ASSERT_TRUE(db.execute("INSERT INTO 花纹表 VALUES (?1, ?2, ?3)",
                             {id, name, BindValue::blob(Bytes(img.begin(), img.end()))}));
    }
    db.close();
    lib = std::make_unique<PatternLibrary>(paths);
    ASSERT_TRUE(lib->loadPatternLibrary());
  }
};

TEST_F(ManagerFixture, FillShowsTheLastRow) {
  PatternManagerModel m(*lib, prompt);
  m.fill();
  EXPECT_EQ(m.items().size(), 129u);
  EXPECT_EQ(m.shownName(), "自定义");
  EXPECT_EQ(m.shownId(), 129);
  // The last row is id 129, so the shown picture is img129.
  EXPECT_EQ(m.shownImage(), Bytes({'i', 'm', 'g', '1', '2', '9'}));
  m.show("p7");
  EXPECT_EQ(m.shownId(), 7);
}

TEST_F(ManagerFixture, ImportShowsTheNewNameWithTheFirstRowsPicture) {
  test::writeFile(dir.path("粉砂岩.jpg"), "jpeg bytes");
  prompt.files.push_back(dir.path("粉砂岩.jpg"));
  PatternManagerModel m(*lib, prompt);
  m.fill();
  ASSERT_TRUE(m.importPattern());
  ASSERT_EQ(prompt.fileRequests.size(), 1u);
  EXPECT_EQ(prompt.fileRequests[0].title, "导入花纹");
  EXPECT_EQ(prompt.fileRequests[0].filter, "花纹文件 (*.gif *.jpg *.jpeg *.png);;所有文件 (*)");
  EXPECT_EQ(m.items().back(), "粉砂岩");
  EXPECT_EQ(m.shownName(), "粉砂岩");
  // The import adds a row with a later id, yet the shown id is 128, which is the older row of the
  // same name.
  EXPECT_EQ(m.shownId(), 128);  // lookups keep returning the first row of the name
  EXPECT_TRUE(prompt.calls.empty());

  // Cancelled dialog: nothing happens. Too large a file: a clear message, nothing stored.
  EXPECT_FALSE(m.importPattern());
  test::writeFile(dir.path("大.gif"), std::string(PatternLibrary::kMaxImportBytes + 10, 'x'));
  prompt.files.push_back(dir.path("大.gif"));
  EXPECT_FALSE(m.importPattern());
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
  EXPECT_TRUE(prompt.saw("文件太大"));
  // 129 rows plus the one successful import, so the too-large file added nothing.
  EXPECT_EQ(m.items().size(), 130u);
}

TEST_F(ManagerFixture, DeleteAsksAndRefusesDeliveredPatterns) {
  PatternManagerModel m(*lib, prompt);
  m.fill();
  // No: nothing deleted.
  prompt.answers = {Answer::No};
  EXPECT_FALSE(m.deleteShown());
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "是否删除岩土花纹：自定义？");
  EXPECT_EQ(prompt.calls[0].buttons, Buttons::YesNo);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Warning);
  EXPECT_EQ(m.items().size(), 129u);

  // Yes on id 129: deleted, the box shows the new last row.
  prompt.answers = {Answer::Yes};
  // Once id 129 is gone, the last row is id 128, 粉砂岩, and the model shows it.
  EXPECT_TRUE(m.deleteShown());
  EXPECT_EQ(m.items().size(), 128u);
  EXPECT_EQ(m.shownName(), "粉砂岩");

  // Yes on id 128: refused after the question.
  prompt.calls.clear();
  prompt.answers = {Answer::Yes};
  EXPECT_FALSE(m.deleteShown());
  // calls[0] is the same delete question, answered Yes, and calls[1] is the refusal that follows
  // it.
  ASSERT_EQ(prompt.calls.size(), 2u);
  EXPECT_EQ(prompt.calls[1].text, "程序自带岩土花纹不可删除！");
  EXPECT_EQ(prompt.calls[1].icon, Icon::Warning);
  EXPECT_EQ(prompt.calls[1].title, "");  // the program title
  EXPECT_EQ(m.items().size(), 128u);
}

TEST_F(ManagerFixture, CloseReloadsTheLibrary) {
  PatternManagerModel m(*lib, prompt);
  m.fill();
  // Another program adds a row meanwhile; the close shows it.
  {
    SqlDatabase db;
    ASSERT_TRUE(db.open(paths.programStore, patternStoreKey(), OpenMode::ReadWrite));
    ASSERT_TRUE(db.execute("INSERT INTO 花纹表 (岩性定名, 花纹) VALUES ('外部', x'00')"));
  }
  // close() reloads the library, so the row the other connection wrote is now the last name.
  m.close();
  EXPECT_EQ(lib->names().back(), "外部");
}

}  // namespace
}  // namespace corvane
