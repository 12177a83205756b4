#pragma once
// Files the program writes are whole or absent: the content goes into a temporary file in
// the target's folder, which is renamed into place once it is complete. A failure, a full
// disk or a killed process never leaves a truncated or empty file under the target's
// name, and a symbolic link standing at the target is replaced, never followed.
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

enum class WholeFileStatus {
  Written,       // the target holds the complete new content
  Exists,        // KeepExisting: something already stands at the target; nothing written
  CannotCreate,  // no temporary file could be made in the target's folder
  WriteFailed,   // the writer reported a failure
  CannotPlace,   // the complete file could not be renamed to the target (a folder there)
};

struct WholeFileOptions {
  bool replace = true;             // false: refuse when anything exists at the target
  bool writerCreatesFile = false;  // the writer makes the file itself (a database)
  // The file reaches the disk before it takes the target's name, and the folder after, so
  // a power loss too leaves the old or the new file. A batch of many files (exported pages)
  // turns it off per file and calls syncFolder once at the end.
  bool durable = true;
};

// Calls `write` with the path of the temporary file (an empty file, or none when the
// writer creates it) and renames it to `path` when the writer returns true. The file gets
// the permissions of a newly created file. Nothing is left behind on any failure.
using WholeFileWriter = std::function<bool(const std::string& temporaryPath)>;
WholeFileStatus writeWholeFile(const std::string& path, const WholeFileWriter& write,
                               WholeFileOptions options = {});

// Flushes what was written under folder to the disk (the whole file system it lives on);
// false when the disk reports a failure.
bool syncFolder(const std::string& folder);

// An advisory lock on a folder (flock), held while the object lives: shared for writes
// that others may run beside, exclusive for a read-modify-write of a file in it that
// every copy of the program makes. Not held when the folder cannot be opened or locked.
class FolderLock {
 public:
  enum class Mode { Shared, Exclusive, ExclusiveIfFree };
  FolderLock(const std::string& folder, Mode mode);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Removes the temporary files (".corvane-XXXXXX", with a database journal beside it) that
// writes killed in the middle left in the folder. Nothing is removed while any write of
// the program runs in that folder: a write holds a shared lock on the folder throughout.
void removeStaleTemporaryFiles(const std::string& folder);

// The bytes as the whole content of `path`, written as above.
WholeFileStatus writeWholeBytes(const std::string& path, std::string_view bytes,
                                WholeFileOptions options = {});

}  // namespace corvane
