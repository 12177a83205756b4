#include "common/app_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

std::string programDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::vector<std::string> dataDirectories() {
  std::vector<fs::path> bases;
  const std::string program = programDirectory();
  if (!program.empty()) {
    bases.push_back(program);
    // No prefix is built in: the program and its data move together (a package unpacked
    // anywhere, an install under any prefix).
    bases.push_back(fs::path(program).parent_path() / "share" / "corvane");
  }
  const std::string user = userDataDirectory();
  if (!user.empty()) bases.push_back(user);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = (dirs && *dirs) ? dirs : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    // The XDG rules ignore a relative entry.
    if (!dir.empty() && dir.front() == '/') bases.push_back(fs::path(dir) / "corvane");
    start = end + 1;
  }
  std::vector<std::string> folders;
  for (const fs::path& base : bases) {
    const std::string folder = base.lexically_normal().string();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

std::string findShippedFile(const std::string& relative) {
  std::error_code ec;
  for (const std::string& base : dataDirectories()) {
    const fs::path candidate = fs::path(base) / relative;
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return {};
}

std::string userDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value.
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share").string();
  return {};
}

std::string userDataDirectory() {
  const std::string home = userDataHome();
  return home.empty() ? home : (fs::path(home) / "corvane").string();
}

std::string userConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / "corvane").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".config" / "corvane").string();
  return {};
}

std::string currentWorkingDirectory() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // A file that does not exist yet: compared by place. Made absolute first, since a
  // relative path none of whose parts exist stays relative ("x.gcs" against "./x.gcs");
  // a path that cannot be resolved names no file.
  const auto place = [](const std::string& p) -> fs::path {
    std::error_code err;
    if (p.empty()) return {};
    const fs::path absolute = fs::absolute(p, err);
    if (err) return {};
    fs::path resolved = fs::weakly_canonical(absolute, err);
    return err ? fs::path() : resolved;
  };
  const fs::path first = place(a);
  return !first.empty() && first == place(b);
}

}  // namespace corvane
