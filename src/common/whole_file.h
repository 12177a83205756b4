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

// The bytes as the whole content of `path`, written as above.
WholeFileStatus writeWholeBytes(const std::string& path, std::string_view bytes,
                                WholeFileOptions options = {});

}  // namespace corvane
