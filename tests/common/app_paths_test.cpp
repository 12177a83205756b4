/*
 * Checks where the program looks for its data files and user folders, and whether two path strings
 * name one file. Data folders are searched in a fixed order: the program's folder, the
 * share/corvane folder beside it, the XDG data home, then each XDG data dir. findShippedFile
 * returns the first hit, or an empty string when nothing matches. The XDG variables and the
 * working directory are put back after each use, so later tests see them as before.
 */
#include "common/app_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(AppPaths, ProgramDirectoryAndShippedFiles) {
  // The tests run from the program's output folder, where the build puts the store.
  EXPECT_EQ(fs::path(programDirectory()), fs::canonical(CORVANE_BIN_DIR));
  // A file in the program's own folder is found there before any other folder is tried.
  EXPECT_EQ(fs::path(findShippedFile("YXHW.DLL")), fs::path(programDirectory()) / "YXHW.DLL");
  EXPECT_EQ(fs::path(findShippedFile("岩性花纹/中风化.gif")),
            fs::path(programDirectory()) / "岩性花纹" / "中风化.gif");
  EXPECT_EQ(findShippedFile("no-such-file.xyz"), "");
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
 public:
  // The old value is copied into a std::string because a pointer from getenv may not stay valid
  // after setenv. name stays a pointer, so it must outlive the ScopedEnv, as the string literals
  // here do. A null value unsets the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old ? old : ""});
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // Restoring in reverse means a variable set twice ends with the value saved first, which is the
  // one from before the scope.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) ::setenv(it->name, it->value.c_str(), 1);
      else ::unsetenv(it->name);
    }
  }

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(AppPaths, DataFoldersInSearchOrder) {
  const fs::path program = programDirectory();
  // The installed data folder sits beside the program's folder: the parent of the program's
  // folder, then share/corvane.
  const std::string installed = (program.parent_path() / "share" / "corvane").string();
  struct Case {
    const char* dataHome;
    const char* dataDirs;
    std::vector<std::string> after;  // the folders after the program's own two
  };
  // In the first case the trailing slash of /opt/b/ is dropped before corvane is appended. In the
  // last case /opt/a appears as both data home and data dir but is listed once.
  const Case cases[] = {
      {"/home/u/data", "/opt/a:/opt/b/", {"/home/u/data/corvane", "/opt/a/corvane", "/opt/b/corvane"}},
      // Unset or empty: the XDG defaults.
      {"/home/u/data", nullptr, {"/home/u/data/corvane", "/usr/local/share/corvane", "/usr/share/corvane"}},
      {"/home/u/data", "", {"/home/u/data/corvane", "/usr/local/share/corvane", "/usr/share/corvane"}},
      // Relative and empty entries are ignored; a folder is searched once.
      {"/opt/a", "rel/dir::/opt/a:/opt/b", {"/opt/a/corvane", "/opt/b/corvane"}},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.set("XDG_DATA_HOME", c.dataHome);
    env.set("XDG_DATA_DIRS", c.dataDirs);
    std::vector<std::string> expected = {program.string(), installed};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(dataDirectories(), expected) << (c.dataDirs ? c.dataDirs : "(unset)");
  }
}

TEST(AppPaths, ShippedFileFromTheFirstFolderThatHasIt) {
  // The process id in the folder name keeps parallel runs apart. remove_all clears anything an
  // earlier run left behind.
  const fs::path dir = fs::temp_directory_path() / ("corvane_data_dirs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home" / "corvane" / "FORM");
  fs::create_directories(dir / "sys" / "corvane" / "FORM");
  { std::ofstream(dir / "home" / "corvane" / "FORM" / "mine.dwg") << "x"; }
  { std::ofstream(dir / "sys" / "corvane" / "FORM" / "mine.dwg") << "x"; }
  { std::ofstream(dir / "sys" / "corvane" / "FORM" / "shared.dwg") << "x"; }
  ScopedEnv env;
  env.set("XDG_DATA_HOME", (dir / "home").c_str());
  env.set("XDG_DATA_DIRS", (dir / "sys").c_str());
  // mine.dwg exists in both folders and the data home copy wins. shared.dwg exists only under the
  // data dirs entry, so the search goes on to it.
  EXPECT_EQ(fs::path(findShippedFile("FORM/mine.dwg")), dir / "home" / "corvane" / "FORM" / "mine.dwg");
  EXPECT_EQ(fs::path(findShippedFile("FORM/shared.dwg")), dir / "sys" / "corvane" / "FORM" / "shared.dwg");
  // The build tree's own copy still comes first.
  EXPECT_EQ(fs::path(findShippedFile("YXHW.DLL")), fs::path(programDirectory()) / "YXHW.DLL");
  fs::remove_all(dir);
}

TEST(AppPaths, UserFoldersFollowXdg) {
  struct Case {
    const char* variable;
    std::string (*folder)();
    const char* homeRelative;
  };
  const Case cases[] = {{"XDG_DATA_HOME", userDataDirectory, "/.local/share/corvane"},
                        {"XDG_CONFIG_HOME", userConfigDirectory, "/.config/corvane"}};
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  // HOME is set before the loop, to /root when it was missing, so the fallback folders can be
  // built from it.
  for (const Case& c : cases) {
    const char* old = std::getenv(c.variable);
    const std::string saved = old ? old : "";
    ::setenv(c.variable, "/data/home", 1);
    EXPECT_EQ(c.folder(), "/data/home/corvane") << c.variable;
    // The XDG rules ignore a relative value.
    ::setenv(c.variable, "relative/ignored", 1);
    EXPECT_EQ(c.folder(), std::string(std::getenv("HOME")) + c.homeRelative) << c.variable;
    // Each variable is restored by hand, or unset when it was not there before.
    if (old) ::setenv(c.variable, saved.c_str(), 1);
    else ::unsetenv(c.variable);
  }
}

TEST(AppPaths, SameFileThroughLinksDotsAndNotYetExisting) {
  const fs::path dir = fs::temp_directory_path() / ("corvane_same_file_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  { std::ofstream(dir / "a.gcs") << "x"; }
  { std::ofstream(dir / "b.gcs") << "x"; }
  fs::create_symlink(dir / "a.gcs", dir / "link.gcs");
  const fs::path saved = fs::current_path();
  // Relative cases such as a.gcs resolve against this folder. The old working directory is
  // restored before the folder is removed.
  fs::current_path(dir);
  const std::string d = dir.string();
  struct Case {
    std::string a, b;
    bool same;
  };
  // Paths that do not exist yet still compare by where they would be. An empty path never matches,
  // not even another empty one.
  const Case cases[] = {
      {d + "/a.gcs", d + "/sub/../a.gcs", true},
      {d + "/a.gcs", d + "/link.gcs", true},
      {"a.gcs", d + "/a.gcs", true},
      {d + "/a.gcs", d + "/b.gcs", false},
      // Not created yet: the same place, however it is written.
      {"new.gcs", "./new.gcs", true},
      {"new.gcs", d + "/sub/../new.gcs", true},
      {"nodir/new.gcs", d + "/nodir/new.gcs", true},
      {"new.gcs", "other.gcs", false},
      {"", "", false},
      {"", "a.gcs", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " | " << c.b;
  fs::current_path(saved);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corvane
