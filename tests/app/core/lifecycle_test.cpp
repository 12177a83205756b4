#include "app/core/project_lifecycle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/sql_database.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

constexpr const char* kKey = "lifecycle-key";

struct FakeView : LifecycleView {
  std::vector<std::string> calls;
  std::function<void()> onAddFirstHole;
  std::function<void()> onCommitPendingEdit;
  bool enabled = false;
  std::string caption;
  void switchToChartView() override { calls.push_back("chart"); }
  void clearCurrentHole() override { calls.push_back("clear"); }
  void drawEmptyPage() override { calls.push_back("empty"); }
  void setProjectCommandsEnabled(bool e) override { enabled = e; }
  void setCaption(const std::string& c) override { caption = c; }
  void addFirstHole() override {
    calls.push_back("addFirstHole");
    if (onAddFirstHole) onAddFirstHole();
  }
  void showHoleSelection() override { calls.push_back("select"); }
  void commitPendingEdit() override {
    calls.push_back("commit");
    if (onCommitPendingEdit) onCommitPendingEdit();
  }
};

// Reads the file as another program would, after the session under test.
std::string readName(const std::string& path) {
  SqlDatabase db;
  if (!db.open(path, kKey, OpenMode::ReadOnly)) return "<unreadable>";
  return db.scalarText("SELECT 概况_工程名称 FROM 工程概况表 WHERE id=1");
}

class Lifecycle : public ::testing::Test {
 protected:
  Lifecycle() : project(prompt, kKey), life(project, view) {}
  std::string makeProject(const std::string& name) {
    const std::string path = dir.path(name);
    EXPECT_TRUE(life.newProjectAt(path));
    return path;
  }
  void setName(const std::string& name) {
    ASSERT_TRUE(project.write("UPDATE 工程概况表 SET 概况_工程名称=? WHERE id=1", {name}));
  }
  TempDir dir;
  ScriptedPrompt prompt;
  FakeView view;
  ProjectDatabase project;
  ProjectLifecycle life;
};

TEST_F(Lifecycle, NewProjectWritesTheFirstHoleBeforeTheSessionAndEnablesCommands) {
  view.onAddFirstHole = [&] {
    EXPECT_FALSE(project.db().inTransaction());
    EXPECT_TRUE(project.write("INSERT INTO 桩号孔号表 (孔号) VALUES ('1#')"));
  };
  const std::string path = makeProject("new.gcs");
  EXPECT_TRUE(project.isOpen());
  EXPECT_FALSE(project.isChanged()) << "the first hole is in the file already";
  EXPECT_TRUE(project.db().inTransaction());
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(view.caption, "Corvane - ［" + path + "］");
  EXPECT_FALSE(isPlainSqliteFile(path));
  project.closeProject();  // leaving without saving keeps what the new file already holds
  SqlDatabase check;
  ASSERT_TRUE(check.open(path, kKey, OpenMode::ReadWrite));
  EXPECT_EQ(check.scalarText("SELECT 孔号 FROM 桩号孔号表"), "1#");
}

TEST_F(Lifecycle, NewProjectReplacesAFileAndReportsWhatCannotBeCreated) {
  test::writeFile(dir.path("old.gcs"), "not a project");
  makeProject("old.gcs");
  EXPECT_EQ(readName(dir.path("old.gcs")), "");  // a readable, empty project now

  const std::string bad = dir.path("no/such/folder/x.gcs");
  EXPECT_FALSE(life.newProjectAt(bad));
  EXPECT_TRUE(prompt.saw("无法创建文件！ [" + bad + "]"));
  EXPECT_TRUE(project.isOpen()) << "a failed new project keeps the open one";
}

TEST_F(Lifecycle, SaveThenNoOnExitKeepsOnlyTheSavedChange) {
  const std::string path = makeProject("p.gcs");
  setName("第一次");
  EXPECT_TRUE(project.isChanged());
  ASSERT_TRUE(life.save());
  EXPECT_FALSE(project.isChanged());
  setName("第二次");
  prompt.answers = {Answer::No};
  EXPECT_TRUE(life.exit());
  EXPECT_EQ(prompt.calls.back().text, "数据已改变，是否保存？");
  EXPECT_EQ(prompt.calls.back().buttons, Buttons::YesNoCancel);
  EXPECT_EQ(readName(path), "第一次");
}

TEST_F(Lifecycle, CancelOnExitKeepsProjectAndFlagAndYesSaves) {
  const std::string path = makeProject("p.gcs");
  setName("改动");
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(life.exit());
  EXPECT_TRUE(project.isOpen());
  EXPECT_TRUE(project.isChanged());
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(life.exit());
  EXPECT_EQ(readName(path), "改动");
}

TEST_F(Lifecycle, SaveLetsThePendingEditWriteFirst) {
  const std::string path = makeProject("p.gcs");
  view.onCommitPendingEdit = [&] { setName("框中文字"); };
  ASSERT_TRUE(life.save());
  project.closeProject();
  EXPECT_EQ(readName(path), "框中文字");
}

TEST_F(Lifecycle, OpenFromMenuAsksAboutChangesAndNoDiscardsThem) {
  const std::string first = makeProject("a.gcs");
  const std::string second = makeProject("b.gcs");
  setName("未保存");
  prompt.answers = {Answer::No};
  prompt.files = {first};
  ASSERT_TRUE(life.openProjectFromMenu());
  EXPECT_EQ(project.path(), first);
  EXPECT_EQ(view.calls.back(), "select");
  EXPECT_EQ(prompt.fileRequests.back().title, "打开工程");
  EXPECT_EQ(readName(second), "");

  // Cancel at the question keeps everything and asks for no file.
  setName("x");
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(life.openProjectFromMenu());
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(prompt.fileRequests.size(), 1u);

  // No, then the file dialog is cancelled: still inside a session, change discarded.
  prompt.answers = {Answer::No};
  EXPECT_FALSE(life.openProjectFromMenu());
  EXPECT_TRUE(project.isOpen());
  EXPECT_TRUE(project.db().inTransaction());
  EXPECT_FALSE(project.isChanged());
}

TEST_F(Lifecycle, OpenFailuresAreToldAndTouchNothing) {
  const std::string good = makeProject("good.gcs");
  ASSERT_TRUE(life.save());
  project.closeProject();

  const std::string notDb = dir.path("text.gcs");
  test::writeFile(notDb, "hello, this is not a database at all");
  const std::string truncated = dir.path("cut.gcs");
  const std::string whole = test::readFile(good);
  test::writeFile(truncated, whole.substr(0, whole.size() / 2 + 7));
  const std::string plain = dir.path("plain.gcs");
  {
    SqlDatabase p;
    ASSERT_TRUE(p.open(plain, "", OpenMode::CreateIfMissing));
    ASSERT_TRUE(p.execute("CREATE TABLE other (a)"));
  }
  const std::string foreignKey = dir.path("foreign.gcs");
  {
    SqlDatabase p;
    ASSERT_TRUE(p.open(foreignKey, "another key", OpenMode::CreateIfMissing));
    ASSERT_TRUE(schema::createProjectSchema(p));
  }
  const std::string noTables = dir.path("notables.gcs");
  {
    SqlDatabase p;
    ASSERT_TRUE(p.open(noTables, kKey, OpenMode::CreateIfMissing));
    ASSERT_TRUE(p.execute("CREATE TABLE other (a)"));
  }
  const std::string cases[] = {dir.path("missing.gcs"), dir.dir().string(), notDb, truncated,
                               plain, foreignKey, noTables};
  for (const std::string& path : cases) {
    const bool isFile = std::filesystem::is_regular_file(path);
    const std::string before = isFile ? test::readFile(path) : "";
    prompt.calls.clear();
    EXPECT_FALSE(life.openProject(path)) << path;
    EXPECT_FALSE(project.isOpen());
    EXPECT_FALSE(view.enabled);
    ASSERT_EQ(prompt.calls.size(), 1u) << path;
    EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
    EXPECT_NE(prompt.calls[0].text.find(path), std::string::npos);
    if (isFile) EXPECT_EQ(test::readFile(path), before) << path;
    EXPECT_EQ(std::filesystem::exists(path), path != cases[0]);
  }
  EXPECT_TRUE(life.openProject(good));
  EXPECT_TRUE(view.enabled);
}

TEST_F(Lifecycle, EachRefusalOfAnIntactOrDamagedFileSaysWhy) {
  const std::string good = makeProject("good.gcs");
  ASSERT_TRUE(life.save());
  project.closeProject();
  const std::string whole = test::readFile(good);
  ASSERT_GT(whole.size(), 4 * 1024u);

  // A page in the middle zeroed: the file still opens with the key, but does not read whole.
  const std::string damaged = dir.path("damaged.gcs");
  test::writeFile(damaged, whole.substr(0, 2048) + std::string(1024, '\0') + whole.substr(3072));

  // Longer than the database library opens, though the system has no trouble with it.
  std::filesystem::path deep = dir.dir();
  while (deep.string().size() < static_cast<std::size_t>(SqlDatabase::maxPathLength()))
    deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep);
  const std::string longPath = (deep / "long.gcs").string();
  std::filesystem::copy_file(good, longPath);

  // A save cut off by a kill: the journal beside the file is hot.
  const std::string cut = dir.path("cut-off.gcs");
  {
    const std::string writing = dir.path("writing.gcs");
    std::filesystem::copy_file(good, writing);
    SqlDatabase w;
    ASSERT_TRUE(w.open(writing, kKey, OpenMode::ReadWrite));
    ASSERT_TRUE(w.execute("PRAGMA cache_size = 2"));
    ASSERT_TRUE(w.beginTransaction());
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(w.execute("INSERT INTO 分层表 (描述) VALUES (?)", {std::string(900, 'x')}));
    ASSERT_GT(std::filesystem::file_size(writing + "-journal"), 0u);
    // The files as a kill in the middle of the save leaves them.
    std::filesystem::copy_file(writing, cut);
    std::filesystem::copy_file(writing + "-journal", cut + "-journal");
    ASSERT_TRUE(w.rollbackTransaction());
  }

  struct Case {
    std::string path;
    Access access;
    OpenError error;
    const char* message;
  };
  const Case cases[] = {
      {damaged, Access::ReadOnly, OpenError::Damaged, "工程文件已损坏，无法打开！ ["},
      {damaged, Access::ReadWrite, OpenError::Damaged, "工程文件已损坏，无法打开！ ["},
      {longPath, Access::ReadOnly, OpenError::PathTooLong, "文件路径太长，无法打开！ ["},
      {longPath, Access::ReadWrite, OpenError::PathTooLong, "文件路径太长，无法打开！ ["},
      {cut, Access::ReadOnly, OpenError::NeedsRecovery, "须先在程序中打开一次"},
      // Through a link the journal is beside the file the link points to.
      {[&] {
         std::filesystem::create_symlink(cut, dir.path("link.gcs"));
         return dir.path("link.gcs");
       }(),
       Access::ReadOnly, OpenError::NeedsRecovery, "须先在程序中打开一次"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string before = test::readFile(c.path);
    EXPECT_EQ(project.openFile(c.path, c.access), c.error);
    EXPECT_FALSE(project.isOpen());
    const std::string text = ProjectDatabase::openErrorText(c.error, c.path);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_NE(text.find(c.path), std::string::npos);
    EXPECT_TRUE(test::readFile(c.path) == before);
  }
  // Opened once in the program, the cut-off save is rolled back and the file reads again.
  ASSERT_EQ(project.openFile(cut), OpenError::None);
  project.closeProject();
  EXPECT_FALSE(std::filesystem::exists(cut + "-journal"));
  ASSERT_EQ(project.openFile(cut, Access::ReadOnly), OpenError::None);
  EXPECT_EQ(project.db().scalarInteger("SELECT count(*) FROM 分层表"), 0);
  project.closeProject();

  // Another program in the middle of writing the file: in use, said after a short wait.
  {
    SqlDatabase holder;
    ASSERT_TRUE(holder.open(good, kKey, OpenMode::ReadWrite));
    ASSERT_TRUE(holder.execute("PRAGMA locking_mode = EXCLUSIVE"));
    ASSERT_TRUE(holder.execute("BEGIN EXCLUSIVE"));
    EXPECT_EQ(project.openFile(good, Access::ReadOnly), OpenError::Locked);
    EXPECT_EQ(ProjectDatabase::openErrorText(OpenError::Locked, good),
              "工程文件正被其他程序使用，无法打开！ [" + good + "]");
  }
  EXPECT_EQ(project.openFile(good, Access::ReadOnly), OpenError::None);
}

TEST_F(Lifecycle, ASaveWaitsForReadersAndKeepsTheChangesWhileTheyStay) {
  const std::string path = makeProject("read.gcs");
  ASSERT_TRUE(life.save());
  setName("改后");
  ASSERT_TRUE(project.db().setBusyTimeout(300));
  {
    // Another program in the middle of reading the file.
    SqlDatabase reader;
    ASSERT_TRUE(reader.open(path, kKey, OpenMode::ReadOnly));
    ASSERT_TRUE(reader.beginTransaction());
    EXPECT_EQ(reader.scalarText("SELECT 概况_工程名称 FROM 工程概况表 WHERE id=1"), "");
    prompt.calls.clear();
    EXPECT_FALSE(life.save());
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].text, "工程文件正被其他程序读取，请稍后再保存。");
    EXPECT_TRUE(project.isChanged());
    // Readers arriving now are not shut out by the failed save.
    SqlDatabase late;
    ASSERT_TRUE(late.open(path, kKey, OpenMode::ReadOnly));
    ASSERT_TRUE(late.setBusyTimeout(0));
    bool read = false;
    EXPECT_EQ(late.scalarText("SELECT 概况_工程名称 FROM 工程概况表 WHERE id=1", {}, &read), "");
    EXPECT_TRUE(read);
    ASSERT_TRUE(reader.commitTransaction());
  }
  // Once the readers are gone the kept changes are saved.
  EXPECT_TRUE(life.save());
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(readName(path), "改后");
}

TEST_F(Lifecycle, AFileThatCannotBeReadIsRefused) {
  // Root reads every file whatever its mode; the refusal only shows for other users.
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the superuser";
  const std::string good = makeProject("good.gcs");
  ASSERT_TRUE(life.save());
  project.closeProject();
  const std::string unreadable = dir.path("locked-down.gcs");
  std::filesystem::copy_file(good, unreadable);
  ::chmod(unreadable.c_str(), 0);
  prompt.calls.clear();
  EXPECT_FALSE(life.openProject(unreadable));
  EXPECT_FALSE(project.isOpen());
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
  ::chmod(unreadable.c_str(), 0600);
}

TEST_F(Lifecycle, ASecondOpenerIsRefusedWhileTheProjectIsOpen) {
  const std::string path = makeProject("shared.gcs");
  ScriptedPrompt otherPrompt;
  FakeView otherView;
  ProjectDatabase other(otherPrompt, kKey);
  ProjectLifecycle otherLife(other, otherView);
  EXPECT_FALSE(otherLife.openProject(path));
  EXPECT_TRUE(otherPrompt.saw("工程文件正被其他程序使用"));
  // Reading without writing stays possible.
  EXPECT_EQ(other.openFile(path, Access::ReadOnly), OpenError::None);
  other.closeProject();
  project.closeProject();
  EXPECT_TRUE(otherLife.openProject(path));
}

TEST_F(Lifecycle, BackupOfSavedAndUnsavedProjects) {
  const std::string path = makeProject("src.gcs");
  setName("已保存");
  ASSERT_TRUE(life.save());
  const std::string saved = dir.path("saved-copy.gcs");
  ASSERT_TRUE(life.backupTo(saved));
  EXPECT_EQ(readName(saved), "已保存");
  EXPECT_TRUE(prompt.calls.empty());

  setName("未保存");
  // No: the copy holds the state last saved; the session keeps its change.
  prompt.answers = {Answer::No};
  const std::string asSaved = dir.path("as-saved.gcs");
  ASSERT_TRUE(life.backupTo(asSaved));
  EXPECT_EQ(prompt.calls.back().text, "当前工程有未保存的修改，是否先保存再备份？");
  EXPECT_EQ(readName(asSaved), "已保存");
  EXPECT_TRUE(project.isChanged());

  // Cancel: nothing is made.
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(life.backupTo(dir.path("none.gcs")));
  EXPECT_FALSE(std::filesystem::exists(dir.path("none.gcs")));

  // Yes: saved first, then copied.
  prompt.answers = {Answer::Yes};
  const std::string withChange = dir.path("with-change.gcs");
  ASSERT_TRUE(life.backupTo(withChange));
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(readName(withChange), "未保存");
  EXPECT_EQ(readName(path), "未保存");

  // The copy opens as a project in the program.
  project.closeProject();
  EXPECT_TRUE(life.openProject(withChange));
}

TEST_F(Lifecycle, BackupFailuresRemoveTheTargetAndSaySo) {
  const std::string path = makeProject("src.gcs");
  ASSERT_TRUE(life.save());
  EXPECT_FALSE(life.backupTo(path)) << "never over the open project itself";
  EXPECT_TRUE(prompt.saw("不能备份到当前打开的工程文件本身"));

  const std::string bad = dir.path("missing-folder/copy.gcs");
  EXPECT_FALSE(life.backupTo(bad));
  EXPECT_TRUE(prompt.saw("备份失败"));
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(Lifecycle, StartUpOpensTheFirstArgument) {
  const std::string path = makeProject("start.gcs");
  ASSERT_TRUE(life.save());
  project.closeProject();
  view.calls.clear();
  life.startUp({path}, "/work/folder");
  EXPECT_EQ(project.startupFolder(), "/work/folder");
  EXPECT_TRUE(project.isOpen());
  EXPECT_EQ(view.calls.back(), "select");

  ScriptedPrompt p2;
  FakeView v2;
  ProjectDatabase none(p2, kKey);
  ProjectLifecycle l2(none, v2);
  l2.startUp({}, "/tmp");
  EXPECT_FALSE(none.isOpen());
  EXPECT_FALSE(v2.enabled);
  EXPECT_TRUE(p2.calls.empty());
}

TEST_F(Lifecycle, ARefusedWriteIsToldOnceAndChangesNothing) {
  makeProject("p.gcs");
  EXPECT_FALSE(project.write("INSERT INTO no_such_table VALUES (?)", {1}));
  EXPECT_FALSE(project.write("INSERT INTO no_such_table VALUES (?)", {2}));
  EXPECT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].icon, Icon::Error);
  EXPECT_FALSE(project.isChanged());
}

// Another program renames another file over the open project (a sync or restore tool)
// while the user works, or while a long write runs: the save writes nothing into a file
// nobody sees any more, says so, keeps the work and offers a new file for it.
TEST_F(Lifecycle, AProjectReplacedWhileOpenLosesNoWork) {
  const std::string path = makeProject("p.gcs");
  setName("上次保存");
  ASSERT_TRUE(life.save());
  // The other copy, as another program would put it in place.
  const std::string other = dir.path("other.gcs");
  {
    test::ScriptedPrompt otherPrompt;
    ProjectDatabase copy(otherPrompt, kKey);
    ASSERT_TRUE(copy.createFile(other));
    ASSERT_TRUE(copy.db().execute("UPDATE 工程概况表 SET 概况_工程名称='另一份' WHERE id=1"));
  }
  // The rename comes in the middle of an edit of many rows.
  {
    EditScope edit(project);
    for (int i = 0; i < 200; ++i) {
      if (i == 100) ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
      ASSERT_TRUE(project.write("INSERT INTO 施工资料表 (资料_桩号) VALUES (?)", {std::to_string(i)}));
    }
    ASSERT_TRUE(edit.commit());
  }
  setName("本次修改");
  EXPECT_TRUE(project.fileReplaced());

  // Declined: nothing written anywhere, the work stays in the program.
  prompt.calls.clear();
  prompt.answers = {Answer::No};
  EXPECT_FALSE(life.save());
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "工程文件已被其他程序替换：" + path +
                                      "\n修改仍保留在程序中，未写入该文件。是否另存为新的工程文件？");
  EXPECT_EQ(prompt.calls[0].buttons, Buttons::YesNo);
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(readName(path), "另一份");
  // The command line's save says so and fails, too.
  prompt.calls.clear();
  EXPECT_FALSE(project.save());
  EXPECT_EQ(prompt.texts(), std::vector<std::string>{"工程文件已被其他程序替换：" + path});
  EXPECT_EQ(readName(path), "另一份");
  // A backup would copy the other program's file: refused, pointing to the save.
  prompt.calls.clear();
  EXPECT_FALSE(life.backupTo(dir.path("backup.gcs")));
  EXPECT_EQ(prompt.texts(), std::vector<std::string>{"工程文件已被其他程序替换：" + path +
                                                      "\n请先保存，把工程另存为新的文件。"});
  EXPECT_FALSE(std::filesystem::exists(dir.path("backup.gcs")));
  // Leaving asks about the changes as always; Cancel keeps the program with them.
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(life.exit());
  EXPECT_TRUE(project.isOpen());

  // Accepted: the work goes into the file the user names, which is open from then on.
  const std::string rescued = dir.path("rescued.gcs");
  prompt.calls.clear();
  prompt.answers = {Answer::Yes};
  prompt.files = {rescued};
  EXPECT_TRUE(life.save());
  EXPECT_EQ(project.path(), rescued);
  EXPECT_FALSE(project.isChanged());
  EXPECT_FALSE(project.fileReplaced());
  EXPECT_EQ(view.caption, "Corvane - ［" + rescued + "］");
  EXPECT_EQ(readName(rescued), "本次修改");
  EXPECT_EQ(readName(path), "另一份") << "the other program's file is left alone";
  {
    SqlDatabase check;
    ASSERT_TRUE(check.open(rescued, kKey, OpenMode::ReadOnly));
    EXPECT_EQ(check.scalarInteger("SELECT count(*) FROM 施工资料表"), 200);
    EXPECT_EQ(check.scalarText("PRAGMA integrity_check"), "ok");
    // New rows go on from the ids the work had reached.
    EXPECT_EQ(check.scalarInteger("SELECT seq FROM sqlite_sequence WHERE name='施工资料表'"), 200);
  }
  setName("之后");
  EXPECT_TRUE(life.save());
  EXPECT_EQ(readName(rescued), "之后");
}

// A project opened for writing clears the temporary files that writes killed in the middle
// left beside it; a read-only open leaves the folder as it is, and leaves nothing of its own.
TEST_F(Lifecycle, OpeningClearsStaleTemporaryFilesAndReadingLeavesNothing) {
  const std::string path = makeProject("p.gcs");
  ASSERT_TRUE(life.save());
  project.closeProject();
  test::writeFile(dir.path(".corvane-Ab12Cd"), "left by a kill");
  test::writeFile(dir.path(".corvane-Ab12Cd-journal"), "left by a kill");
  ASSERT_EQ(project.openFile(path, Access::ReadOnly), OpenError::None);
  project.closeProject();
  EXPECT_TRUE(std::filesystem::exists(dir.path(".corvane-Ab12Cd")));
  ASSERT_EQ(project.openFile(path), OpenError::None);
  project.closeProject();
  EXPECT_FALSE(std::filesystem::exists(dir.path(".corvane-Ab12Cd")));
  EXPECT_FALSE(std::filesystem::exists(dir.path(".corvane-Ab12Cd-journal")));

  // A file in WAL mode (made so by another program): reading it leaves no -wal or -shm.
  {
    SqlDatabase other;
    ASSERT_TRUE(other.open(path, kKey, OpenMode::ReadWrite));
    ASSERT_EQ(other.scalarText("PRAGMA journal_mode=WAL"), "wal");
  }
  ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
  ASSERT_EQ(project.openFile(path, Access::ReadOnly), OpenError::None);
  EXPECT_TRUE(std::filesystem::exists(path + "-shm")) << "made by the library while open";
  project.closeProject();
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
  // WAL files another program keeps are not the reader's to remove.
  {
    SqlDatabase other;
    ASSERT_TRUE(other.open(path, kKey, OpenMode::ReadWrite));
    ASSERT_TRUE(other.execute("PRAGMA wal_autocheckpoint=0"));
    ASSERT_TRUE(other.execute("UPDATE 工程概况表 SET 概况_工程名称='wal' WHERE id=1"));
    ASSERT_EQ(project.openFile(path, Access::ReadOnly), OpenError::None);
    project.closeProject();
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(path + "-shm"));
  }
}

}  // namespace
}  // namespace corvane
