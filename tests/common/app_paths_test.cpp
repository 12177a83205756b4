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

TEST(AppPaths, UserFoldersFollowXdg) {
  struct Case {
    const char* variable;
    std::string (*folder)();
    const char* homeRelative;
  };
  const Case cases[] = {{"XDG_DATA_HOME", userDataDirectory, "/.local/share/corvane"},
                        {"XDG_CONFIG_HOME", userConfigDirectory, "/.config/corvane"}};
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  for (const Case& c : cases) {
    const char* old = std::getenv(c.variable);
    const std::string saved = old ? old : "";
    ::setenv(c.variable, "/data/home", 1);
    EXPECT_EQ(c.folder(), "/data/home/corvane") << c.variable;
    // The XDG rules ignore a relative value.
    ::setenv(c.variable, "relative/ignored", 1);
    EXPECT_EQ(c.folder(), std::string(std::getenv("HOME")) + c.homeRelative) << c.variable;
    if (old) ::setenv(c.variable, saved.c_str(), 1);
    else ::unsetenv(c.variable);
  }
}

}  // namespace
}  // namespace corvane
