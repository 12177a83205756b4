#include "patterns/pattern_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/app_settings.h"
#include "store/sql_database.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A store with the given names; ids run from firstId, picture bytes are "img<id>".
void makeStore(const std::string& path, const std::vector<std::string>& names, int firstId = 1,
               const std::string& key = patternStoreKey()) {
  SqlDatabase db;
  ASSERT_TRUE(db.open(path, key, OpenMode::CreateIfMissing));
  ASSERT_TRUE(db.execute("CREATE TABLE 花纹表 (id INTEGER PRIMARY KEY AUTOINCREMENT, 岩性定名 TEXT, 花纹 BLOB)"));
  int id = firstId;
  for (const auto& n : names) {
    ASSERT_TRUE(db.execute("INSERT INTO 花纹表 (id, 岩性定名, 花纹) VALUES (?1, ?2, ?3)",
                           {id, n, BindValue::blob(bytesOf("img" + std::to_string(id)))}));
    ++id;
  }
}

// The delivered 128 rows ("p1".."p128", with 黏土 at 15) plus user rows from 129 on.
std::vector<std::string> deliveredNames() {
  std::vector<std::string> n;
  for (int i = 1; i <= 128; ++i) n.push_back(i == 15 ? "黏土" : "p" + std::to_string(i));
  return n;
}

struct StoreFixture : ::testing::Test {
  TempDir dir;
  PatternPaths paths;
  void SetUp() override {
    fs::create_directories(dir.dir() / "prog");
    paths.programStore = dir.path("prog/YXHW.DLL");
    paths.userStore = dir.path("user/corvane/YXHW.DLL");
    auto names = deliveredNames();
    names.push_back("填土A");   // 129
    names.push_back("黏土");    // 130, a second row of a delivered name
    makeStore(paths.programStore, names);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = dir.path(name);
    test::writeFile(p, bytes);
    return p;
  }
  // True when another connection can take the write lock at once.
  bool storeUnlocked(const std::string& path) {
    SqlDatabase other;
    if (!other.open(path, patternStoreKey(), OpenMode::ReadWrite)) return false;
    const bool ok = other.beginImmediateTransaction();
    static_cast<void>(other.rollbackTransaction());
    return ok;
  }
};

TEST_F(StoreFixture, LoadReadsNamesInTableOrderAndFirstRowWins) {
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  ASSERT_EQ(lib.names().size(), 130u);
  EXPECT_EQ(lib.names()[0], "p1");
  EXPECT_EQ(lib.names()[14], "黏土");
  EXPECT_EQ(lib.names()[129], "黏土");
  EXPECT_EQ(lib.imageOf("黏土"), bytesOf("img15"));
  EXPECT_EQ(lib.firstEntryOf("黏土")->id, 15);
  EXPECT_EQ(lib.imageById(130), bytesOf("img130"));
  EXPECT_TRUE(lib.imageOf("没有").empty());
  EXPECT_EQ(lib.patternNames(), lib.names());
  EXPECT_EQ(lib.patternImage("p2"), bytesOf("img2"));
}

TEST_F(StoreFixture, FailedOpenLeavesAnEmptyLibrary) {
  struct Case { const char* what; std::string path; };
  const std::string wrongKey = dir.path("wrongkey.DLL");
  makeStore(wrongKey, {"黏土"}, 1, "another key");
  const std::string notDb = file("garbage.DLL", "this is no database at all, just text");
  const std::string noTable = dir.path("notable.DLL");
  {
    SqlDatabase db;
    ASSERT_TRUE(db.open(noTable, patternStoreKey(), OpenMode::CreateIfMissing));
    ASSERT_TRUE(db.execute("CREATE TABLE other (a)"));
  }
  struct Told { const char* what; std::string path; const char* notice; };
  for (const Told& c : {Told{"missing", dir.path("none.DLL"), "找不到岩土花纹库"},
                        Told{"other key", wrongKey, "岩土花纹库已损坏，花纹无法显示。"},
                        Told{"no database", notDb, "岩土花纹库已损坏，花纹无法显示。"},
                        Told{"no table", noTable, "岩土花纹库已损坏，花纹无法显示。"}}) {
    PatternLibrary lib(PatternPaths{c.path, {}, {}, {}});
    EXPECT_FALSE(lib.loadPatternLibrary()) << c.what;
    EXPECT_EQ(lib.takeNotice(), c.notice) << c.what;
    EXPECT_FALSE(lib.isOpen()) << c.what;
    EXPECT_TRUE(lib.names().empty()) << c.what;
    EXPECT_TRUE(lib.imageOf("黏土").empty()) << c.what;
    EXPECT_EQ(lib.deletePattern("黏土"), PatternChange::NoStore) << c.what;
    EXPECT_EQ(lib.importPattern(file("x.gif", "GIF")), PatternChange::NoStore) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir.path("none.DLL")));  // a missing store is never created
}

// One flipped bit in a store changes no drawing silently: the store gets a project's
// whole-file check, a damaged user's copy gives way to the installed store, and the user is
// told once.
TEST_F(StoreFixture, ADamagedStoreIsToldOnceAndTheInstalledOneUsed) {
  fs::create_directories(fs::path(paths.userStore).parent_path());
  makeStore(paths.userStore, {"用户的"});
  {
    PatternLibrary lib(paths);
    ASSERT_TRUE(lib.loadPatternLibrary());
    EXPECT_EQ(lib.storePath(), paths.userStore);
    EXPECT_EQ(lib.takeNotice(), "");
  }
  // A byte in the middle of the user's copy flipped.
  std::string bytes = test::readFile(paths.userStore);
  ASSERT_GT(bytes.size(), 2048u);
  bytes[bytes.size() - 700] ^= 0x10;
  test::writeFile(paths.userStore, bytes);

  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.storePath(), paths.programStore);
  EXPECT_EQ(lib.names().size(), 130u);
  EXPECT_EQ(lib.takeNotice(), "岩土花纹库已损坏，使用安装的花纹库。");
  EXPECT_EQ(lib.takeNotice(), "") << "told once";
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.takeNotice(), "") << "not again after a reload";
  EXPECT_EQ(test::readFile(paths.userStore), bytes) << "the damaged copy is left as it is";

  // The installed store damaged as well: nothing to draw with, and said so.
  std::string installed = test::readFile(paths.programStore);
  installed[installed.size() / 2] ^= 0x01;
  PatternPaths bothDamaged = paths;
  bothDamaged.programStore = file("damaged-installed.DLL", installed);
  PatternLibrary none(bothDamaged);
  EXPECT_FALSE(none.loadPatternLibrary());
  EXPECT_TRUE(none.names().empty());
  EXPECT_EQ(none.takeNotice(), "岩土花纹库已损坏，花纹无法显示。");

  // A change then makes a new user's copy from the installed store; the damaged one is
  // kept aside, not overwritten.
  PatternPaths readOnly = paths;
  readOnly.canWrite = [this](const std::string& p) { return p != paths.programStore; };
  PatternLibrary changing(readOnly);
  ASSERT_TRUE(changing.loadPatternLibrary());
  ASSERT_EQ(changing.importPattern(file("新.gif", "n")), PatternChange::Done);
  EXPECT_EQ(changing.storePath(), paths.userStore);
  EXPECT_EQ(test::readFile(paths.userStore + ".damaged"), bytes);
}

TEST_F(StoreFixture, ImportStoresTheBytesUnchangedAndCommitsAtOnce) {
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  const std::string bytes("GIF89a\0\x01\x02 not really a picture", 30);
  std::string stored;
  ASSERT_EQ(lib.importPattern(file("粉砂岩.jpg", bytes), &stored), PatternChange::Done);
  EXPECT_EQ(stored, "粉砂岩");
  EXPECT_EQ(lib.names().back(), "粉砂岩");
  EXPECT_EQ(lib.entries().back().id, 131);

  // Another connection sees the row at once and can write: nothing is left open.
  SqlDatabase other;
  ASSERT_TRUE(other.open(paths.programStore, patternStoreKey(), OpenMode::ReadWrite));
  SqlRecordset rs = other.prepare("SELECT 花纹 FROM 花纹表 WHERE 岩性定名=?1", {std::string("粉砂岩")});
  ASSERT_TRUE(rs.next());
  EXPECT_EQ(rs.blob(0), bytesOf(bytes));
  rs.finalize();
  other.close();
  EXPECT_TRUE(storeUnlocked(paths.programStore));
}

TEST_F(StoreFixture, ImportEdgeFiles) {
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  // An empty file is stored as an empty picture.
  ASSERT_EQ(lib.importPattern(file("空.gif", "")), PatternChange::Done);
  EXPECT_EQ(lib.names().back(), "空");
  EXPECT_TRUE(lib.imageById(lib.entries().back().id).empty());
  // Quotes and apostrophes go into the name as they are.
  ASSERT_EQ(lib.importPattern(file("O'Neil \"sand\".png", "png")), PatternChange::Done);
  EXPECT_EQ(lib.names().back(), "O'Neil \"sand\"");
  EXPECT_EQ(lib.imageOf("O'Neil \"sand\""), bytesOf("png"));
  // Too large, unreadable, no name: nothing stored.
  const std::size_t before = lib.names().size();
  EXPECT_EQ(lib.importPattern(file("大.gif", std::string(PatternLibrary::kMaxImportBytes + 1, 'x'))),
            PatternChange::TooLarge);
  EXPECT_EQ(lib.importPattern(file("刚好.gif", std::string(PatternLibrary::kMaxImportBytes, 'x'))),
            PatternChange::Done);
  EXPECT_EQ(lib.importPattern(dir.path("不存在.gif")), PatternChange::Unreadable);
  EXPECT_EQ(lib.importPattern(dir.path("prog")), PatternChange::Unreadable);
  EXPECT_EQ(lib.importPattern(file(".gif", "x")), PatternChange::EmptyName);
  EXPECT_EQ(lib.names().size(), before + 1);
  EXPECT_NE(patternChangeMessage(PatternChange::TooLarge, "大.gif").find("4 MB"), std::string::npos);
}

TEST(PatternNameFromPath, TakesTheFileNameWithoutItsLastExtension) {
  struct Case { const char* path; const char* name; };
  for (const Case& c : {Case{"D:\\花纹\\粉砂岩.jpg", "粉砂岩"}, Case{"/home/u/花纹/细砂.gif", "细砂"},
                        Case{"/tmp/a.b.gif", "a.b"}, Case{"/tmp/无扩展名", "无扩展名"},
                        Case{"/tmp/.gif", ""}, Case{"卵石.png", "卵石"}})
    EXPECT_EQ(patternNameFromPath(c.path), c.name) << c.path;
}

TEST_F(StoreFixture, DeleteProtectsTheDeliveredRows) {
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.deletePattern("p128"), PatternChange::Protected);
  // 黏土's first row is delivered: refused, and the later row of that name stays too.
  EXPECT_EQ(lib.deletePattern("黏土"), PatternChange::Protected);
  EXPECT_EQ(lib.deletePattern("没有"), PatternChange::NotFound);
  EXPECT_EQ(lib.names().size(), 130u);

  EXPECT_EQ(lib.deletePattern("填土A"), PatternChange::Done);  // id 129
  EXPECT_EQ(lib.names().size(), 129u);
  // Every row of an imported name goes.
  ASSERT_EQ(lib.importPattern(file("新.gif", "a")), PatternChange::Done);
  ASSERT_EQ(lib.importPattern(file("新.png", "b")), PatternChange::Done);
  EXPECT_EQ(lib.deletePattern("新"), PatternChange::Done);
  EXPECT_FALSE(lib.firstEntryOf("新"));
  EXPECT_EQ(lib.names().size(), 129u);
  EXPECT_TRUE(storeUnlocked(paths.programStore));
}

TEST_F(StoreFixture, ReloadReleasesTheEarlierConnection) {
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_TRUE(storeUnlocked(paths.programStore));
  // A change after a reload commits, and the next reload shows it.
  ASSERT_EQ(lib.importPattern(file("砂.gif", "s")), PatternChange::Done);
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.names().back(), "砂");
  EXPECT_TRUE(storeUnlocked(paths.programStore));
}

TEST_F(StoreFixture, ReadOnlyProgramStoreSendsChangesToTheUsersCopy) {
  const std::string delivered = test::readFile(paths.programStore);
  paths.canWrite = [this](const std::string& p) { return p != paths.programStore; };
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.storePath(), paths.programStore);
  ASSERT_EQ(lib.importPattern(file("用户.gif", "u")), PatternChange::Done);
  EXPECT_EQ(lib.storePath(), paths.userStore);
  EXPECT_EQ(test::readFile(paths.programStore), delivered);
  EXPECT_EQ(lib.names().back(), "用户");

  // From then on the copy is preferred, and a delete goes there as well.
  PatternLibrary later(paths);
  ASSERT_TRUE(later.loadPatternLibrary());
  EXPECT_EQ(later.storePath(), paths.userStore);
  EXPECT_EQ(later.names().back(), "用户");
  EXPECT_EQ(later.deletePattern("填土A"), PatternChange::Done);
  EXPECT_EQ(test::readFile(paths.programStore), delivered);

  // No user folder to fall back to: the change fails and says so.
  PatternPaths noUser = paths;
  noUser.userStore.clear();
  PatternLibrary stuck(noUser);
  ASSERT_TRUE(stuck.loadPatternLibrary());
  EXPECT_EQ(stuck.importPattern(file("x.gif", "x")), PatternChange::Failed);
}

TEST_F(StoreFixture, ReadOnlyFolderOnDisk) {
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the superuser";
  ::chmod(dir.path("prog").c_str(), 0555);
  PatternLibrary lib(paths);
  ASSERT_TRUE(lib.loadPatternLibrary());
  EXPECT_EQ(lib.importPattern(file("用户.gif", "u")), PatternChange::Done);
  EXPECT_EQ(lib.storePath(), paths.userStore);
  ::chmod(dir.path("prog").c_str(), 0755);
}

TEST_F(StoreFixture, WeatheringSymbolsComeFromTheStartupFolderFirst) {
  fs::create_directories(dir.dir() / "start/岩性花纹");
  fs::create_directories(dir.dir() / "prog/岩性花纹");
  test::writeFile(dir.path("start/岩性花纹/中风化.gif"), "start");
  test::writeFile(dir.path("prog/岩性花纹/中风化.gif"), "prog");
  test::writeFile(dir.path("prog/岩性花纹/微风化.gif"), "prog-micro");
  test::writeFile(dir.path("start/岩性花纹/桩身.gif"), "not a grade");
  paths.symbolFolders = {dir.path("start/岩性花纹"), dir.path("prog/岩性花纹")};
  PatternLibrary lib(paths);  // symbols do not need the store
  EXPECT_EQ(lib.weatheringSymbol("中风化"), bytesOf("start"));
  EXPECT_EQ(lib.weatheringSymbol("微风化"), bytesOf("prog-micro"));
  EXPECT_TRUE(lib.weatheringSymbol("全风化").empty());
  EXPECT_TRUE(lib.weatheringSymbol("桩身").empty());
  EXPECT_TRUE(lib.weatheringSymbol("../岩性花纹/中风化").empty());
}

}  // namespace
}  // namespace corvane
