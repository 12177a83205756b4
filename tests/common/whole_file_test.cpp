#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const auto writes = [](std::string text) {
  return [text](const std::string& temporary) { return writeText(temporary, text); };
};

TEST(WholeFile, ReplacesAPlantedLinkNotTheFileItPointsTo) {
  test::TempDir dir;
  const std::string victim = dir.path("victim");
  ASSERT_TRUE(writeText(victim, "keep me"));
  const std::string target = dir.path("out.svg");
  ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);

  EXPECT_EQ(writeWholeFile(target, writes("new")), WholeFileStatus::Written);
  EXPECT_EQ(test::readFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(test::readFile(target), "new");
  EXPECT_EQ(entries(dir.dir().string()), (std::vector<std::string>{"out.svg", "victim"}));

  // A new file has the usual permissions, not those of a private temporary file.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(WholeFile, AFailureLeavesNothingHalfMade) {
  test::TempDir dir;
  const std::string target = dir.path("out.csv");
  ASSERT_TRUE(writeText(target, "old"));
  // The writer got halfway and failed: the old file stays, no temporary is left.
  const auto halfway = [](const std::string& temporary) {
    writeText(temporary, "half");
    return false;
  };
  EXPECT_EQ(writeWholeFile(target, halfway), WholeFileStatus::WriteFailed);
  EXPECT_EQ(test::readFile(target), "old");
  EXPECT_EQ(entries(dir.dir().string()), std::vector<std::string>{"out.csv"});

  // A folder standing at the target cannot be replaced: nothing else appears.
  const std::string folder = dir.path("page-1.png");
  fs::create_directory(folder);
  EXPECT_EQ(writeWholeFile(folder, writes("x")), WholeFileStatus::CannotPlace);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(entries(dir.dir().string()), (std::vector<std::string>{"out.csv", "page-1.png"}));

  // A folder that does not exist: nothing can be made.
  EXPECT_EQ(writeWholeFile(dir.path("none/x.svg"), writes("x")), WholeFileStatus::CannotCreate);

  // Once the obstacle is gone the same write works.
  fs::remove(folder);
  EXPECT_EQ(writeWholeFile(folder, writes("x")), WholeFileStatus::Written);
  EXPECT_EQ(test::readFile(folder), "x");
}

TEST(WholeFile, KeepExistingRefusesAnythingAtTheTarget) {
  test::TempDir dir;
  const std::string file = dir.path("a.gcs");
  ASSERT_TRUE(writeText(file, "project"));
  const std::string dangling = dir.path("b.gcs");
  ASSERT_EQ(::symlink(dir.path("nowhere").c_str(), dangling.c_str()), 0);
  const WholeFileOptions keep{.replace = false, .writerCreatesFile = true};
  bool called = false;
  const auto creates = [&](const std::string& temporary) {
    called = true;
    // The writer makes the file itself: the name is free.
    if (fs::exists(temporary)) return false;
    return writeText(temporary, "fresh");
  };
  EXPECT_EQ(writeWholeFile(file, creates, keep), WholeFileStatus::Exists);
  EXPECT_EQ(writeWholeFile(dangling, creates, keep), WholeFileStatus::Exists);
  EXPECT_FALSE(called);
  EXPECT_EQ(test::readFile(file), "project");
  EXPECT_FALSE(fs::exists(dir.path("nowhere")));
  EXPECT_EQ(writeWholeFile(dir.path("c.gcs"), creates, keep), WholeFileStatus::Written);
  EXPECT_EQ(test::readFile(dir.path("c.gcs")), "fresh");
  EXPECT_EQ(entries(dir.dir().string()), (std::vector<std::string>{"a.gcs", "b.gcs", "c.gcs"}));
}

// A write killed in the middle leaves its temporary file; the next cleaning of the folder
// removes it (and a journal beside it), never a file that a running write holds, nor
// anything else.
TEST(WholeFile, StaleTemporaryFilesGoWhileRunningWritesKeepTheirs) {
  test::TempDir dir;
  const std::string folder = dir.dir().string();
  for (const char* name : {".corvane-a1B2c3", ".corvane-a1B2c3-journal", ".corvane-zzzzzz-wal",
                           ".corvane-short", ".corvane-a1B2c3.bak", "p.gcs", "corvane-a1B2c3"})
    ASSERT_TRUE(writeText(dir.path(name), "x"));
  fs::create_directory(dir.path(".corvane-folder"));

  // While a write runs in the folder, nothing is touched, its own file least of all.
  std::vector<std::string> during;
  ASSERT_EQ(writeWholeFile(dir.path("out.txt"),
                           [&](const std::string& temporary) {
                             removeStaleTemporaryFiles(folder);
                             during = entries(folder);
                             return writeText(temporary, "new");
                           }),
            WholeFileStatus::Written);
  EXPECT_EQ(during.size(), 9u) << "eight planted and the write's own";

  removeStaleTemporaryFiles(folder);
  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{".corvane-a1B2c3.bak", ".corvane-folder", ".corvane-short",
                                      "corvane-a1B2c3", "out.txt", "p.gcs"}));
  removeStaleTemporaryFiles(dir.path("no-such-folder"));
}

}  // namespace
}  // namespace corvane
