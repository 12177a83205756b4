/*
 * Keeps the pattern store open and answers questions about its rows. loadPatternLibrary opens the
 * user's copy, or else the delivered store, and records a notice for takeNotice; readEntries then
 * caches ids and names in rowid order. Lookups by name or id run a new query on the one open
 * connection each time. Imports and deletes first pass through ensureWritable, which may copy a
 * read-only delivered store into the user's copy and switch to it; they commit at once and read
 * the names again. Weathering symbols come from GIF files in the symbol folders, not from the
 * store.
 */
#include "patterns/pattern_library.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/app_paths.h"
#include "common/app_settings.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace patternstore;

namespace {

// Rowid order is the table order that names(), entries() and the picker grid all follow.
const std::string kSelectNames =
    std::string("SELECT ") + kId + ", " + kName + " FROM " + kTable + " ORDER BY rowid";
// Names may repeat, so ORDER BY rowid LIMIT 1 picks the first row of a name; kSelectImageByName
// below does the same for its picture.
const std::string kSelectFirstByName = std::string("SELECT ") + kId + ", " + kName + " FROM " +
                                       kTable + " WHERE " + kName + "=?1 ORDER BY rowid LIMIT 1";
const std::string kSelectImageByName = std::string("SELECT ") + kImage + " FROM " + kTable +
                                       " WHERE " + kName + "=?1 ORDER BY rowid LIMIT 1";
const std::string kSelectImageById =
    std::string("SELECT ") + kImage + " FROM " + kTable + " WHERE " + kId + "=?1";
// The id column is left out of the insert; only the name (?1) and the bytes (?2) are bound.
const std::string kInsert =
    std::string("INSERT INTO ") + kTable + " (" + kName + ", " + kImage + ") VALUES (?1, ?2)";
// The id condition keeps the delivered rows even when a later row of the same name is
// the one being deleted.
const std::string kDelete = std::string("DELETE FROM [") + kTable + "] WHERE " + kName +
                            "=?1 AND " + kId + " > ?2";

// The only grade texts weatheringSymbol accepts; each of them is also the base name of a symbol
// file.
const char* const kGrades[] = {"全风化", "强风化", "中风化", "微风化", "未风化"};

// Reads a whole regular file of at most `limit` bytes.
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t limit, bool* tooLarge) {
  // Passing ec makes the filesystem calls report errors instead of throwing; a failed
  // is_regular_file call counts as "not a file".
  std::error_code ec;
  if (tooLarge) *tooLarge = false;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  // Only an oversized file sets tooLarge, so the caller can tell TooLarge from Unreadable. With
  // the 4 MiB limit, a file of 4194304 bytes is read and one of 4194305 is refused.
  if (size > limit) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes(static_cast<std::size_t>(size));
  // An empty file is returned as empty Bytes without a read; a short read gives nullopt rather
  // than partial bytes.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return std::nullopt;
  return bytes;
}

bool writable(const std::string& path) {
  // SQLite writes its journal beside the file, so the folder must take new files too.
  const std::string folder = fs::path(path).parent_path().string();
  // A bare file name has an empty parent path, so the current folder is checked as ".".
  return ::access(path.c_str(), W_OK) == 0 && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

}  // namespace

// When no shipped store is found, the path beside the program is set anyway, so the later
// openStore reports Missing rather than nothing. Symbol folders keep their push order: the
// start-up folder first, then each data directory.
PatternPaths PatternPaths::standard(const std::string& startupFolder) {
  PatternPaths p;
  p.programStore = findShippedFile(kFileName);
  if (p.programStore.empty() && !programDirectory().empty())
    p.programStore = (fs::path(programDirectory()) / kFileName).string();
  const std::string user = userDataDirectory();
  if (!user.empty()) p.userStore = (fs::path(user) / kFileName).string();
  if (!startupFolder.empty()) p.symbolFolders.push_back((fs::path(startupFolder) / kSymbolFolder).string());
  for (const std::string& base : dataDirectories())
    p.symbolFolders.push_back((fs::path(base) / kSymbolFolder).string());
  return p;
}

PatternLibrary::PatternLibrary(PatternPaths paths) : paths_(std::move(paths)) {}
PatternLibrary::~PatternLibrary() = default;

bool PatternLibrary::isOpen() const { return db_ && db_->isOpen(); }

// Only an Opened result replaces db_ and activePath_. On Missing or Damaged the local connection
// is dropped and the members stay as they were, which is what ensureWritable relies on to restore
// the previous connection.
PatternLibrary::StoreOpen PatternLibrary::openStore(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return StoreOpen::Missing;
  if (!fs::is_regular_file(path, ec)) return StoreOpen::Damaged;
  auto db = std::make_unique<SqlDatabase>();
  // A file that fails to open and one that lacks the pattern table are both reported as Damaged,
  // not Missing.
  if (!db->open(path, patternStoreKey(), OpenMode::ReadWrite) || !db->tableExists(kTable))
    return StoreOpen::Damaged;
  // As a project: a flipped bit must not change the drawings without a word.
  if (db->scalarText(schema::kWholeFileCheck) != "ok") return StoreOpen::Damaged;
  // Another running copy of the program may be writing to the same store for a moment.
  db->setBusyTimeout(2000);
  db_ = std::move(db);
  activePath_ = path;
  return StoreOpen::Opened;
}

bool PatternLibrary::loadPatternLibrary() {
  names_.clear();
  entries_.clear();
  // The earlier connection goes first: it holds no statement and no transaction, so
  // closing it releases the file completely.
  db_.reset();
  activePath_.clear();
  notice_.clear();
  const StoreOpen user = openStore(paths_.userStore);
  if (user != StoreOpen::Opened) {
    const StoreOpen installed = openStore(paths_.programStore);
    // Outcomes: a damaged user copy with an opened delivered store gives kDamagedUsingInstalled,
    // and with no delivered store it gives kDamaged. A missing user copy gives kDamaged or
    // kMissing after the delivered store's result, and no notice when the delivered store opens.
    if (user == StoreOpen::Damaged)
      notice_ = installed == StoreOpen::Opened ? kDamagedUsingInstalled : kDamaged;
    else if (installed == StoreOpen::Damaged)
      notice_ = kDamaged;
    else if (installed == StoreOpen::Missing)
      notice_ = kMissing;
    // Returning here leaves names_ and entries_ empty, since both were cleared above.
    if (installed != StoreOpen::Opened) return false;
  }
  return readEntries();
}

// noticeGiven_ is set on the first non-empty hand-out and no code in this file clears it, so later
// loads' notices come back empty.
std::string PatternLibrary::takeNotice() {
  if (noticeGiven_ || notice_.empty()) return {};
  noticeGiven_ = true;
  return notice_;
}

// Clearing first means a failed prepare or a closed store leaves empty lists, never stale ones.
// names_ mirrors entries_ index for index.
bool PatternLibrary::readEntries() {
  names_.clear();
  entries_.clear();
  if (!isOpen()) return false;
  bool ok = false;
  SqlRecordset rows = db_->prepare(kSelectNames, &ok);
  if (!ok) return false;
  while (rows.next()) {
    entries_.push_back({rows.integer64(0), rows.text(1)});
    names_.push_back(entries_.back().name);
  }
  return true;
}

Bytes PatternLibrary::imageOf(const std::string& name) const {
  if (!isOpen()) return {};
  SqlRecordset rs = db_->prepare(kSelectImageByName, {name});
  return rs.next() ? rs.blob(0) : Bytes{};
}

std::optional<PatternEntry> PatternLibrary::firstEntryOf(const std::string& name) const {
  if (!isOpen()) return std::nullopt;
  SqlRecordset rs = db_->prepare(kSelectFirstByName, {name});
  if (!rs.next()) return std::nullopt;
  return PatternEntry{rs.integer64(0), rs.text(1)};
}

Bytes PatternLibrary::imageById(std::int64_t id) const {
  if (!isOpen()) return {};
  SqlRecordset rs = db_->prepare(kSelectImageById, {static_cast<long long>(id)});
  return rs.next() ? rs.blob(0) : Bytes{};
}

// Order matters: first try writing in place (canWrite can replace the access check); give up when
// there is no user path or the user's copy is already the store in use; only then copy.
bool PatternLibrary::ensureWritable() {
  if (!isOpen()) return false;
  if (paths_.canWrite ? paths_.canWrite(activePath_) : writable(activePath_)) return true;
  if (paths_.userStore.empty() || activePath_ == paths_.userStore) return false;
  // The delivered store is read-only (an installed program): changes go into the user's
  // own copy, which every later load prefers.
  std::error_code ec;
  const fs::path target(paths_.userStore);
  fs::create_directories(target.parent_path(), ec);
  // Copying to a ".new" file and renaming it means a half-written copy never stands under the
  // user's store name.
  const fs::path temp = target.string() + ".new";
  // A user's copy that stands there was refused as damaged: kept aside, never overwritten.
  if (fs::exists(target, ec)) fs::rename(target, target.string() + ".damaged", ec);
  fs::copy_file(activePath_, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // The delivered file may be read-only, and the copy keeps its permission bits, so owner read and
  // write are added before the copy becomes the user's store.
  fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  // The old connection is held until the user's copy opens; if that fails it is put back with its
  // path, and the library stays on the delivered store.
  auto previous = std::move(db_);
  const std::string previousPath = activePath_;
  if (openStore(paths_.userStore) != StoreOpen::Opened) {
    db_ = std::move(previous);
    activePath_ = previousPath;
    return false;
  }
  return true;
}

// The name and the file are checked before the store, so EmptyName, TooLarge and Unreadable are
// reported even when no store is open.
PatternChange PatternLibrary::importPattern(const std::string& file, std::string* storedName) {
  const std::string name = patternNameFromPath(file);
  if (name.empty()) return PatternChange::EmptyName;
  bool tooLarge = false;
  const auto bytes = readWholeFile(file, kMaxImportBytes, &tooLarge);
  if (!bytes) return tooLarge ? PatternChange::TooLarge : PatternChange::Unreadable;
  if (!isOpen()) return PatternChange::NoStore;
  if (!ensureWritable()) return PatternChange::Failed;
  if (!db_->execute(kInsert, {name, BindValue::blob(*bytes)})) return PatternChange::Failed;
  // A commit the store refused keeps nothing: the pattern is not there.
  if (db_->inTransaction() && !db_->commitTransaction()) return PatternChange::Failed;
  // After a successful import the new row comes last in rowid order, which is where the manager's
  // fill() looks for it.
  readEntries();
  if (storedName) *storedName = name;
  return PatternChange::Done;
}

PatternChange PatternLibrary::deletePattern(const std::string& name) {
  if (!isOpen()) return PatternChange::NoStore;
  const auto first = firstEntryOf(name);
  if (!first) return PatternChange::NotFound;
  // Protection depends on the first row only. If "X" has rows with ids 40 and 200, the result is
  // Protected and nothing is deleted. If its rows are 150 and 200, kDelete removes both, since
  // both are above 128.
  if (first->id <= kLastDeliveredId) return PatternChange::Protected;
  if (!ensureWritable()) return PatternChange::Failed;
  if (!db_->execute(kDelete, {name, static_cast<long long>(kLastDeliveredId)})) return PatternChange::Failed;
  if (db_->inTransaction() && !db_->commitTransaction()) return PatternChange::Failed;
  readEntries();
  return PatternChange::Done;
}

Bytes PatternLibrary::weatheringSymbol(const std::string& grade) const {
  // Only the five grades name a file: the grade comes from project data.
  bool known = false;
  // An unknown grade returns empty before any path is built, so project text never becomes part of
  // a file name.
  for (const char* g : kGrades) known = known || grade == g;
  if (!known) return {};
  // The first folder in search order that holds a readable file within the size limit wins.
  for (const auto& folder : paths_.symbolFolders) {
    const auto bytes = readWholeFile((fs::path(folder) / (grade + ".gif")).string(), kMaxImportBytes, nullptr);
    if (bytes) return *bytes;
  }
  return {};
}

// Example: "C:\pats\clay.v2.gif" gives "clay.v2"; "a/.gif" and "a/" both give "", which
// importPattern turns into EmptyName.
std::string patternNameFromPath(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string patternChangeMessage(PatternChange change, const std::string& name) {
  switch (change) {
    case PatternChange::Done: return {};
    case PatternChange::Protected: return "程序自带岩土花纹不可删除！";
    case PatternChange::NotFound: return "没有名为“" + name + "”的岩土花纹。";
    case PatternChange::NoStore: return "无法打开岩土花纹库 YXHW.DLL，花纹未能保存。";
    case PatternChange::EmptyName: return "文件名为空，不能作为岩土名称：" + name;
    case PatternChange::Unreadable: return "无法读取文件：" + name;
    case PatternChange::TooLarge:
      return "文件太大，不能导入：" + name + "\n岩土花纹文件不能超过 4 MB。";
    case PatternChange::Failed: return "岩土花纹库无法写入，更改未能保存。";
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

}  // namespace corvane
