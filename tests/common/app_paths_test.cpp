#include "common/app_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(AppPaths, ProgramDirectoryAndShippedFiles) {
  // The tests run from the program's output folder, where the build puts the store.
  EXPECT_EQ(fs::path(programDirectory()), fs::canonical(CORVANE_BIN_DIR));
  EXPECT_EQ(fs::path(findShippedFile("YXHW.DLL")), fs::path(programDirectory()) / "YXHW.DLL");
  EXPECT_EQ(fs::path(findShippedFile("岩性花纹/中风化.gif")),
            fs::path(programDirectory()) / "岩性花纹" / "中风化.gif");
  EXPECT_EQ(findShippedFile("no-such-file.xyz"), "");
}

TEST(AppPaths, UserDataDirectoryFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(userDataDirectory(), "/data/home/corvane");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(userDataDirectory(), std::string(std::getenv("HOME")) + "/.local/share/corvane");
  if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace corvane
