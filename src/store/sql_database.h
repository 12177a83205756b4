#pragma once
// The only code that talks to SQLite (SQLCipher). Two small classes: SqlDatabase, one
// connection; SqlRecordset, one prepared statement with a row cursor and typed readers.
//
// Nothing here throws or shows anything: failures come back as false, 0, an empty text
// or a recordset without a statement. Every value goes into a statement as a bound
// parameter; table and column names come only from constants in the code.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

class PackedRows;

using Blob = std::vector<std::uint8_t>;

// One value handed to a statement. target: a positive whole number is a 1-based
// parameter position; anything else is a parameter name (":name"). An empty target means
// "the next position" in value lists.
struct BindValue {
  enum class Kind { Null, Integer, Real, Text, Blob };

  std::string target;
  std::string bytes;  // text (UTF-8) or blob bytes
  std::int64_t integer = 0;
  double real = 0;
  Kind kind = Kind::Null;

  BindValue() = default;
  BindValue(std::nullptr_t) {}
  BindValue(int v) : integer(v), kind(Kind::Integer) {}
  BindValue(long v) : integer(v), kind(Kind::Integer) {}
  BindValue(long long v) : integer(v), kind(Kind::Integer) {}
  BindValue(double v) : real(v), kind(Kind::Real) {}
  // A single-precision value is stored as its shortest decimal text would store it.
  BindValue(float v);
  BindValue(const char* v) : bytes(v ? v : ""), kind(Kind::Text) {}
  BindValue(std::string v) : bytes(std::move(v)), kind(Kind::Text) {}
  BindValue(std::string_view v) : bytes(v), kind(Kind::Text) {}
  static BindValue blob(const Blob& b) {
    BindValue v;
    v.bytes.assign(b.begin(), b.end());
    v.kind = Kind::Blob;
    return v;
  }
  BindValue&& at(std::string t) && {
    target = std::move(t);
    return std::move(*this);
  }
};

// The declared type of a column; Untyped declares none (the project tables' columns).
enum class ColumnType { Untyped, Integer, Real, Text, Blob };

enum class ColumnFlag : unsigned { None = 0, PrimaryKey = 1, AutoIncrement = 2, NotNull = 4 };
constexpr ColumnFlag operator|(ColumnFlag a, ColumnFlag b) {
  return static_cast<ColumnFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(ColumnFlag set, ColumnFlag flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Input of the create-table and add-column builders. width applies to Text ("TEXT(20)").
struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::Untyped;
  std::string defaultValue;
  int width = 0;
  ColumnFlag flags = ColumnFlag::None;
};

// Date and time as read from a column text ("2008-03-05 14:02:11", "2008-03-05").
struct DateTime {
  int year = 100, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

class SqlRecordset {
 public:
  SqlRecordset() = default;
  SqlRecordset(sqlite3* db, sqlite3_stmt* stmt);
  ~SqlRecordset();
  SqlRecordset(SqlRecordset&& other) noexcept;
  SqlRecordset& operator=(SqlRecordset&& other) noexcept;
  SqlRecordset(const SqlRecordset&) = delete;
  SqlRecordset& operator=(const SqlRecordset&) = delete;

  // Steps to the next row: true on a row. After the last row (or a failed step) the
  // position is -1 and the next call starts again at the first row. failed() tells a
  // step that went wrong (damaged page, I/O error, lock) apart from the end of the rows.
  bool next();
  bool failed() const { return failed_; }
  // Counts the rows by stepping through them all; leaves the position at -1, so that the
  // following next() returns the first row again.
  int count();
  bool reset();
  bool finalize();
  bool isValid() const { return stmt_ != nullptr; }
  int rowPosition() const { return position_; }

  int columnCount() const;
  std::string columnName(int index) const;
  bool isNull(int index) const;
  std::string text(int index) const;
  int integer(int index) const;
  std::int64_t integer64(int index) const;
  // Rounded to single precision, as depths and strengths are read.
  float real(int index) const;
  double doubleValue(int index) const;
  Blob blob(int index) const;
  // True for "1", "yes", "on", "true", "真".
  bool boolean(int index) const;
  // The earliest date (1 January 100) when the column is unreadable.
  DateTime dateTime(int index) const;
  std::string statementText() const;

  [[nodiscard]] bool bind(const BindValue& value);
  int parameterCount() const;
  std::string parameterName(int position) const;
  int parameterIndex(const std::string& name) const;
  bool clearBindings();
  // Binds the values (when bindFirst), steps once and resets; the statement stays
  // prepared for the next set of values. Values with an empty target bind to positions
  // 1, 2, 3, ... in list order.
  [[nodiscard]] bool executeWithValues(const std::vector<BindValue>& values, bool bindFirst = true);

 private:
  bool readable(int index) const;
  void release();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int position_ = 0;
  bool failed_ = false;
};

// How a file is opened.
enum class OpenMode {
  ReadWrite,        // an existing file, read and written; a missing one fails the open
  CreateIfMissing,  // the same, but a missing file is made, keyed before its first write
  ReadOnly,         // an existing file, only read
};

class SqlDatabase {
 public:
  // How long a statement waits for another program's lock on the file before it fails
  // with "busy": a save waits for readers, a reader for a save in progress.
  static constexpr int kBusyTimeoutMs = 5000;
  // The result codes that openFailure() and errorCode() tell apart for the user.
  static constexpr int kFailureBusy = 5;        // SQLITE_BUSY
  static constexpr int kFailureReadOnly = 8;    // SQLITE_READONLY
  static constexpr int kFailureCorrupt = 11;    // SQLITE_CORRUPT
  static constexpr int kFailureCantOpen = 14;   // SQLITE_CANTOPEN
  // The longest file path the library opens (with its terminating zero).
  static int maxPathLength();

  SqlDatabase() = default;
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // Opens the file with the key. An existing file must read with the key, or the open
  // fails and no connection is kept. A file opened ReadOnly is never written, and nothing
  // is left beside it: the -wal and -shm files the library makes for a file in WAL mode
  // (which no file of this program is) are removed again at close when this connection
  // made them and they hold nothing.
  [[nodiscard]] bool open(const std::string& path, const std::string& key, OpenMode mode);
  // An empty database in memory, keyed as a file would be.
  [[nodiscard]] bool openInMemory(const std::string& key = {});
  bool close();
  bool isOpen() const { return db_ != nullptr; }
  // SQLite's primary result code of the step that made the last open fail (SQLITE_BUSY
  // for a file another program holds locked, SQLITE_CANTOPEN, SQLITE_NOTADB, ...); 0
  // after an open that succeeded.
  int openFailure() const { return openFailure_; }
  sqlite3* handle() const { return db_; }
  bool readOnly() const { return readOnly_; }

  [[nodiscard]] bool execute(const std::string& sql);
  // Prepares (or takes the statement kept from an earlier call), binds the values in
  // order, steps through the statement once.
  [[nodiscard]] bool execute(const std::string& sql, const std::vector<BindValue>& values);
  // The same for each row of values in turn; false at the first that fails.
  [[nodiscard]] bool executeEach(const std::string& sql, const std::vector<std::vector<BindValue>>& rows);
  SqlRecordset prepare(const std::string& sql, bool* ok = nullptr);
  SqlRecordset prepare(const std::string& sql, const std::vector<BindValue>& values,
                       bool* ok = nullptr);
  // One value of the first row: text of column 0, or empty when there is no row. ok (when
  // given) turns false when the statement could not be prepared or its step failed.
  std::string scalarText(const std::string& sql, const std::vector<BindValue>& values = {},
                         bool* ok = nullptr);
  std::int64_t scalarInteger(const std::string& sql, const std::vector<BindValue>& values = {},
                             bool* ok = nullptr);

  [[nodiscard]] bool beginTransaction();
  // Takes the write lock at once, so that no other program can write meanwhile.
  [[nodiscard]] bool beginImmediateTransaction();
  [[nodiscard]] bool commitTransaction();
  // After a commit that failed as busy: gives back the pending lock that commit took on its
  // way to writing, which shuts out every new reader, and keeps the write lock and the
  // transaction. False when the write lock could not be kept.
  [[nodiscard]] bool releasePendingLock();
  [[nodiscard]] bool rollbackTransaction();
  bool inTransaction() const;

  // Schema builders. Names are inserted as given: callers pass constants only.
  static std::string createTableSql(const std::string& name, const std::vector<ColumnDef>& columns);
  static std::string columnSql(const ColumnDef& column);
  [[nodiscard]] bool createTable(const std::string& name, const std::vector<ColumnDef>& columns);
  [[nodiscard]] bool emptyTable(const std::string& name);
  [[nodiscard]] bool dropTable(const std::string& name);
  [[nodiscard]] bool renameTable(const std::string& name, const std::string& newName);
  [[nodiscard]] bool addColumn(const std::string& table, const ColumnDef& column);
  [[nodiscard]] bool createIndex(const std::string& index, const std::string& table, const std::string& columns);
  [[nodiscard]] bool dropIndex(const std::string& index);
  bool tableExists(const std::string& name);
  // Table names; userOnly leaves out SQLite's own tables.
  std::vector<std::string> listTables(bool userOnly);

  int changes() const;
  std::int64_t lastInsertRowId() const;
  // SQLite's primary result code of the last call (SQLITE_BUSY, SQLITE_CORRUPT, ...).
  int errorCode() const;
  // SQLite's message for the last call; empty when it succeeded or nothing is open.
  std::string errorMessage() const;
  bool setBusyTimeout(int milliseconds);
  static std::string libraryVersion();
  const std::string& lastStatement() const { return lastStatement_; }
  const std::string& execErrorText() const { return execError_; }

  // Copies every page of this database into target ("main" to "main"). On failure the
  // message says why. Fails while this connection holds unsaved changes.
  [[nodiscard]] bool backupTo(SqlDatabase& target, std::string* error = nullptr);
  // Copies the database as this connection sees it, unsaved changes included, into an
  // empty target: every table with its rows (values of every type as they are stored),
  // then the indexes, views and triggers, in one transaction of the target.
  [[nodiscard]] bool copyContentsTo(SqlDatabase& target, std::string* error = nullptr);
  // True when the file this connection has open is no longer the one at its path (renamed
  // over, moved or deleted).
  bool fileHasMoved() const;

  // Makes `function` an SQL function of this connection (any number of arguments, result
  // null) that appends its arguments to rows as one row, each value as it is; nullptr
  // takes the function away again. The edit history's triggers log through it. The name
  // is a constant of the caller.
  [[nodiscard]] bool logCalls(const std::string& function, PackedRows* rows);

 private:
  bool openWritable(const std::string& path, bool useFile, const std::string& key,
                    bool createIfMissing);
  bool openForReading(const std::string& path, const std::string& key);
  // The statement of sql kept prepared, reset and with no values bound; null when it
  // cannot be prepared.
  SqlRecordset* keptStatement(const std::string& sql);
  // Opens with the key applied and the busy timeout set; on failure closed, with the reason.
  bool openKeyed(const std::string& name, int flags, const std::string& key);
  bool applyKey(const std::string& key);
  // The result of reading the schema: SQLITE_ROW when the file reads with the key.
  int keyCheck();

  // After a read-only connection is closed: removes the WAL files it made.
  void removeMadeSidecars();

  sqlite3* db_ = nullptr;
  // The statements execute(sql, values) ran lately, kept prepared: preparing a write on a
  // table with triggers compiles the triggers too, which costs far more than the write.
  std::unordered_map<std::string, SqlRecordset> statements_;
  static constexpr std::size_t kKeptStatements = 48;
  bool readOnly_ = false;
  int openFailure_ = 0;
  // The file of a read-only connection and which of its WAL files were there before.
  std::string readPath_;
  bool hadWal_ = false, hadShm_ = false;
  int savepointSerial_ = 0;
  friend class SqlSavepoint;
  std::string lastStatement_;
  std::string execError_;
};

// A SQLite SAVEPOINT held for one scope: release() keeps what was written since it was
// taken; going out of scope unreleased rolls back to it. Savepoints nest, so a helper
// that takes its own inside a caller's is undone with the caller's.
class SqlSavepoint {
 public:
  explicit SqlSavepoint(SqlDatabase& db);
  ~SqlSavepoint();
  SqlSavepoint(const SqlSavepoint&) = delete;
  SqlSavepoint& operator=(const SqlSavepoint&) = delete;

  bool active() const { return active_; }
  bool release();
  bool rollback();

 private:
  SqlDatabase& db_;
  std::string name_;
  bool active_ = false;
};

// True when the first bytes of the file are those of an unencrypted SQLite database.
bool isPlainSqliteFile(const std::string& path);

}  // namespace corvane
