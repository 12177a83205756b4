#pragma once
// The projects opened last (the list under 文件) and the desktop's own list of recently
// used files, which file dialogs and file managers show.
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace corvane {

// The projects opened last, newest first, each file once, as absolute paths.
class RecentProjects {
 public:
  static constexpr std::size_t kMaxEntries = 8;

  RecentProjects() = default;
  // A list as it was kept: empty and relative entries are dropped, a file that appears
  // twice keeps its first place, and the list is cut to kMaxEntries.
  explicit RecentProjects(const std::vector<std::string>& kept);

  // A project that was opened goes first.
  void add(const std::string& path);
  // True when the file was in the list.
  bool remove(const std::string& path);
  void clear() { paths_.clear(); }

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// The desktop's list of recently used files: $XDG_DATA_HOME/recently-used.xbel, else
// ~/.local/share/recently-used.xbel. Empty when neither can be known.
std::string desktopRecentListPath();

// What the desktop's list records about the program that used a file.
struct RecentFileUse {
  std::string mimeType;     // "application/x-corvane-project"
  std::string application;  // "corvane"
  std::string exec;         // "corvane %f"
  std::time_t when = 0;
};

// Records in the desktop's list (an XBEL file) that `file` was used: a new bookmark, or the
// existing one with its times and this program's use count brought up to date. Everything
// else in the list is kept as it was. The list is replaced whole (a new file renamed over
// it), so a reader never sees half of it. A list that exists but cannot be read as XBEL is
// left alone. False when nothing was recorded.
bool addToDesktopRecentList(const std::string& listPath, const std::string& file,
                            const RecentFileUse& use);

// A local file's "file://" address with every byte outside the unreserved set and "/"
// percent-encoded, as the desktop's list stores it.
std::string fileUri(const std::string& absolutePath);

}  // namespace corvane
