#include "common/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string_view>

#include <cerrno>
#include <fstream>
#include <vector>

namespace corvane {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The mask of newly created files, read without changing it (umask() would change it for
// every thread for a moment).
mode_t creationMask() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      std::string value;
      status >> value;
      try {
        return static_cast<mode_t>(std::stoul(value, nullptr, 8) & 0777);
      } catch (...) {
        break;
      }
    }
    status.ignore(4096, '\n');
  }
  return 022;
}

bool existsAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames without replacing anything that appeared at the target meanwhile.
bool placeNew(const std::string& from, const std::string& to, bool& existed) {
  existed = false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EEXIST) {
    existed = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on anything at the target as well.
  if (::link(from.c_str(), to.c_str()) != 0) {
    existed = errno == EEXIST;
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

// fsync of a file or folder by name; a file system that cannot sync (EINVAL) has nothing
// to flush.
bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  return ok;
}

constexpr std::string_view kTemporaryPrefix = ".corvane-";

// ".corvane-" and the six characters mkstemp puts, with "-journal", "-wal" or "-shm" after
// them when the library made a journal for it.
bool isTemporaryName(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  if (name.size() < 6) return false;
  for (char c : name.substr(0, 6))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  const std::string_view rest = name.substr(6);
  return rest.empty() || rest == "-journal" || rest == "-wal" || rest == "-shm";
}

}  // namespace

bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

FolderLock::FolderLock(const std::string& folder, Mode mode)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  const int operation = mode == Mode::Shared      ? LOCK_SH
                        : mode == Mode::Exclusive ? LOCK_EX
                                                  : LOCK_EX | LOCK_NB;
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, operation);
  while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

void removeStaleTemporaryFiles(const std::string& folder) {
  const FolderLock lock(folder, FolderLock::Mode::ExclusiveIfFree);
  if (!lock.held()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) stale.push_back(path);
  }
  ::closedir(dir);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

WholeFileStatus writeWholeFile(const std::string& path, const WholeFileWriter& write,
                               WholeFileOptions options) {
  if (path.empty() || path.back() == '/') return WholeFileStatus::CannotPlace;
  if (!options.replace && existsAt(path)) return WholeFileStatus::Exists;
  // Tells the cleaning of stale temporary files that this one is being written.
  const FolderLock writing(folderOf(path), FolderLock::Mode::Shared);
  std::string pattern = folderOf(path) + "/.corvane-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return WholeFileStatus::CannotCreate;
  const std::string temporary(name.data());
  ::fchmod(fd, 0666 & ~creationMask());
  ::close(fd);
  if (options.writerCreatesFile) ::unlink(temporary.c_str());

  const auto discard = [&](WholeFileStatus status) {
    ::unlink(temporary.c_str());
    return status;
  };
  if (!write(temporary)) return discard(WholeFileStatus::WriteFailed);
  // A disk that fails the flush has not kept the content.
  if (options.durable && !syncPath(temporary, O_RDONLY)) return discard(WholeFileStatus::WriteFailed);
  if (options.replace) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) return discard(WholeFileStatus::CannotPlace);
  } else {
    bool existed = false;
    if (!placeNew(temporary, path, existed))
      return discard(existed ? WholeFileStatus::Exists : WholeFileStatus::CannotPlace);
  }
  // The new name on the disk too. The file stands whole under it already; a folder that
  // cannot be flushed changes nothing the caller can act on.
  if (options.durable) (void)syncPath(folderOf(path), O_RDONLY | O_DIRECTORY);
  return WholeFileStatus::Written;
}

WholeFileStatus writeWholeBytes(const std::string& path, std::string_view bytes,
                                WholeFileOptions options) {
  return writeWholeFile(
      path,
      [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return !out.fail();
      },
      options);
}

}  // namespace corvane
