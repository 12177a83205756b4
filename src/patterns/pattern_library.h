#pragma once
// The shared hatch pattern store "YXHW.DLL": an encrypted SQLite file beside the program
// with one table 花纹表 (id, 岩性定名, 花纹). Rows 1..128 are the delivered patterns and
// cannot be deleted; names are not unique and every lookup by name takes the first row.
//
// The library reads the names once per load and keeps its own connection. It holds no
// transaction between calls: an import or a delete is committed the moment it is made.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/pattern_source.h"

namespace corvane {

class SqlDatabase;

namespace patternstore {
inline constexpr const char* kFileName = "YXHW.DLL";
inline constexpr const char* kTable = "花纹表";
inline constexpr const char* kId = "id";
inline constexpr const char* kName = "岩性定名";
inline constexpr const char* kImage = "花纹";
inline constexpr const char* kSymbolFolder = "岩性花纹";
inline constexpr const char* kDamagedUsingInstalled = "岩土花纹库已损坏，使用安装的花纹库。";
inline constexpr const char* kDamaged = "岩土花纹库已损坏，花纹无法显示。";
inline constexpr const char* kMissing = "找不到岩土花纹库";
}  // namespace patternstore

// Where the library looks for its files.
struct PatternPaths {
  std::string programStore;            // the delivered store
  std::string userStore;               // the per-user copy; empty: none
  std::vector<std::string> symbolFolders;  // folders holding "<grade>.gif", in search order
  // Whether a store file can be changed in place; by default the file and its folder
  // must be writable (SQLite puts its journal beside the file).
  std::function<bool(const std::string&)> canWrite;

  // The standard places: the store in the first of the program's data folders that has
  // it, the user's copy in the user's data folder, and the symbols under the working
  // folder recorded at start-up, then in each of the program's data folders.
  static PatternPaths standard(const std::string& startupFolder);
};

struct PatternEntry {
  std::int64_t id = 0;
  std::string name;
};

enum class PatternChange {
  Done,
  Protected,    // a delivered pattern (id 1..128)
  NotFound,     // no pattern of that name
  NoStore,      // the store could not be opened
  EmptyName,    // the file name gives no pattern name
  Unreadable,   // the file could not be read
  TooLarge,     // the file exceeds kMaxImportBytes
  Failed,       // the store refused the change
};

class PatternLibrary : public PatternSource {
 public:
  static constexpr std::int64_t kLastDeliveredId = 128;
  // Patterns are small tiles; anything bigger is almost surely the wrong file.
  static constexpr std::size_t kMaxImportBytes = 4u * 1024u * 1024u;

  explicit PatternLibrary(PatternPaths paths = {});
  ~PatternLibrary() override;
  PatternLibrary(const PatternLibrary&) = delete;
  PatternLibrary& operator=(const PatternLibrary&) = delete;

  // Opens the store on a new connection (the user's copy when there is one, else the
  // delivered store) and reads the names in table order. Each store gets the whole-file
  // check a project gets: a damaged user's copy gives way to the delivered store. A store
  // that is missing, damaged, unreadable or has another key leaves the library empty.
  // What the user must know of it waits in notice().
  bool loadPatternLibrary();
  // What went wrong with the stores at the last load, once: "岩土花纹库已损坏，使用安装的
  // 花纹库。", "找不到岩土花纹库", …; empty when all was well or it was handed out before.
  std::string takeNotice();

  bool isOpen() const;
  // The store file in use; empty when none is open.
  const std::string& storePath() const { return activePath_; }

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<PatternEntry>& entries() const { return entries_; }

  // The picture bytes of the first row of that name; empty when there is none.
  Bytes imageOf(const std::string& name) const;
  // The first row of that name.
  std::optional<PatternEntry> firstEntryOf(const std::string& name) const;
  // The picture bytes of one row.
  Bytes imageById(std::int64_t id) const;

  // Stores the whole file under the name taken from its path; a second row when the name
  // exists. The bytes are stored unchanged, picture or not. The names are read again.
  PatternChange importPattern(const std::string& file, std::string* storedName = nullptr);
  // Deletes every row of the name unless its first row is a delivered pattern.
  PatternChange deletePattern(const std::string& name);

  // PatternSource
  Bytes patternImage(const std::string& name) const override { return imageOf(name); }
  std::vector<std::string> patternNames() const override { return names_; }
  Bytes weatheringSymbol(const std::string& grade) const override;

 private:
  enum class StoreOpen { Opened, Missing, Damaged };
  StoreOpen openStore(const std::string& path);
  bool readEntries();
  // Makes sure changes can be written; moves to the user's copy when the delivered store
  // is read-only.
  bool ensureWritable();

  PatternPaths paths_;
  std::unique_ptr<SqlDatabase> db_;
  std::string activePath_;
  std::vector<std::string> names_;
  std::vector<PatternEntry> entries_;
  std::string notice_;
  bool noticeGiven_ = false;
};

// The pattern name of an imported file: the part of the path after its last separator
// ("/" or "\") and before its last "."; the whole file name when it has no ".".
std::string patternNameFromPath(const std::string& path);

// The message shown for a change that did not happen; empty for Done.
std::string patternChangeMessage(PatternChange change, const std::string& name);

}  // namespace corvane
