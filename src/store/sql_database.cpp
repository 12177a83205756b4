/*
 * Wraps the SQLite C library for the store. SqlDatabase owns one connection: to a file opened for
 * writing or only reading, or to memory, optionally keyed through the cipher extension. It runs
 * statements, keeps prepared statements by their text for reuse, writes table definitions and
 * copies whole databases into another connection. SqlRecordset owns one prepared statement; it
 * binds values, steps through rows and reads columns, giving empty or zero results for any index
 * it cannot read. SqlSavepoint opens a named savepoint when built and rolls it back when destroyed
 * unless released first.
 */
#include "store/sql_database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/numbers.h"
#include "store/packed_rows.h"

namespace corvane {

BindValue::BindValue(float v) : real(storedValue(v)), kind(Kind::Real) {}

namespace {

// stat also succeeds for directories and other non-regular files, so this only says that something
// is at the path.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------- SqlRecordset

SqlRecordset::SqlRecordset(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

// Finalizing the statement here is what makes a recordset own its statement.
SqlRecordset::~SqlRecordset() { release(); }

// The source gives up its statement, so only one of the two objects ever finalizes it.
SqlRecordset::SqlRecordset(SqlRecordset&& o) noexcept
    : db_(o.db_), stmt_(o.stmt_), position_(o.position_), failed_(o.failed_) {
  o.stmt_ = nullptr;
}

SqlRecordset& SqlRecordset::operator=(SqlRecordset&& o) noexcept {
  if (this != &o) {
    // Finalizes the statement this object held before taking over the other one.
    release();
    db_ = o.db_;
    stmt_ = o.stmt_;
    position_ = o.position_;
    failed_ = o.failed_;
    o.stmt_ = nullptr;
  }
  return *this;
}

void SqlRecordset::release() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

// position_ is -1 after the last row or an error, 0 once reset but not yet stepped, and otherwise
// the number of the current row. With two rows, the calls return true, true, false. A further call
// resets the statement and returns the first row again. failed_ is set only when stepping ends
// with something other than SQLITE_DONE.
bool SqlRecordset::next() {
  if (!stmt_) {
    position_ = -1;
    return false;
  }
  if (position_ == -1) {
    // A finished statement starts again from its first row.
    sqlite3_reset(stmt_);
    position_ = 0;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    failed_ = false;
    ++position_;
    return true;
  }
  failed_ = rc != SQLITE_DONE;
  position_ = -1;
  return false;
}

int SqlRecordset::count() {
  if (!stmt_) return 0;
  // Rewinds when rows have already been read. Counting steps through every row, leaving position_
  // at -1, so the next next() call starts again from the first row.
  if (position_ != 0) {
    sqlite3_reset(stmt_);
    position_ = 0;
  }
  int n = 0;
  while (next()) ++n;
  return n;
}

bool SqlRecordset::reset() {
  if (!stmt_) return false;
  position_ = 0;
  // sqlite3_reset keeps the bound values. Only clearBindings() removes them.
  return sqlite3_reset(stmt_) == SQLITE_OK;
}

bool SqlRecordset::finalize() {
  if (!stmt_) return true;
  // Unlike release(), this reports what finalizing returned.
  const int rc = sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return rc == SQLITE_OK;
}

int SqlRecordset::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string SqlRecordset::columnName(int index) const {
  if (!readable(index)) return {};
  const char* n = sqlite3_column_name(stmt_, index);
  return n ? std::string(n) : std::string();
}

bool SqlRecordset::readable(int index) const {
  // Every column reader goes through this check. Without a statement, or with an index outside 0
  // to count-1, readers return empty, zero or false instead of calling into the library.
  return stmt_ != nullptr && index >= 0 && index < sqlite3_column_count(stmt_);
}

bool SqlRecordset::isNull(int index) const {
  // An index that cannot be read also counts as null.
  return !readable(index) || sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

std::string SqlRecordset::text(int index) const {
  if (!readable(index)) return {};
  const auto* p = sqlite3_column_text(stmt_, index);
  // The byte count is read after the text, so that it measures the text form of the value. NULL
  // and an empty text both come back as an empty string.
  const int n = sqlite3_column_bytes(stmt_, index);
  if (!p || n <= 0) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

int SqlRecordset::integer(int index) const {
  // sqlite3_column_int keeps only 32 bits; values beyond that range need integer64().
  return readable(index) ? sqlite3_column_int(stmt_, index) : 0;
}

std::int64_t SqlRecordset::integer64(int index) const {
  return readable(index) ? sqlite3_column_int64(stmt_, index) : 0;
}

float SqlRecordset::real(int index) const {
  // The stored double is narrowed to float.
  return readable(index) ? static_cast<float>(sqlite3_column_double(stmt_, index)) : 0.0f;
}

double SqlRecordset::doubleValue(int index) const {
  return readable(index) ? sqlite3_column_double(stmt_, index) : 0.0;
}

Blob SqlRecordset::blob(int index) const {
  if (!readable(index)) return {};
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
  const int n = sqlite3_column_bytes(stmt_, index);
  if (!p || n <= 0) return {};
  return Blob(p, p + n);
}

bool SqlRecordset::boolean(int index) const {
  const std::string t = text(index);
  // The match is exact and case-sensitive, so "TRUE", "0", NULL or any other text reads as false.
  return t == "1" || t == "yes" || t == "on" || t == "true" || t == "真";
}

DateTime SqlRecordset::dateTime(int index) const {
  DateTime dt;
  const std::string t = text(index);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const int n = std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  // A match with at least the three date numbers is accepted, with any missing time parts set to
  // 0. A year below 100, a month outside 1 to 12 or a day outside 1 to 31 leaves the default
  // DateTime.
  if (n >= 3 && y >= 100 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31) {
    dt = DateTime{y, mo, d, n >= 4 ? h : 0, n >= 5 ? mi : 0, n >= 6 ? s : 0};
  }
  return dt;
}

std::string SqlRecordset::statementText() const {
  if (!stmt_) return {};
  const char* s = sqlite3_sql(stmt_);
  return s ? std::string(s) : std::string();
}

bool SqlRecordset::bind(const BindValue& v) {
  if (!stmt_) return false;
  int pos = 0;
  // The target is either a decimal position starting at 1, which must use up the whole text and be
  // above 0, or else a parameter name looked up in the statement.
  if (!v.target.empty()) {
    int n = 0;
    auto res = std::from_chars(v.target.data(), v.target.data() + v.target.size(), n);
    if (res.ec == std::errc() && res.ptr == v.target.data() + v.target.size() && n > 0)
      pos = n;
    else
      pos = sqlite3_bind_parameter_index(stmt_, v.target.c_str());
  }
  // Any failure here clears every binding, so the statement never runs with a mix of new and
  // left-over values.
  if (pos <= 0) {
    sqlite3_clear_bindings(stmt_);
    return false;
  }
  int rc = SQLITE_ERROR;
  switch (v.kind) {
    case BindValue::Kind::Integer:
      // Values that fit in an int use the 32-bit call; larger ones go through the 64-bit call.
      rc = (v.integer >= INT_MIN && v.integer <= INT_MAX)
               ? sqlite3_bind_int(stmt_, pos, static_cast<int>(v.integer))
               : sqlite3_bind_int64(stmt_, pos, v.integer);
      break;
    case BindValue::Kind::Real: rc = sqlite3_bind_double(stmt_, pos, v.real); break;
    case BindValue::Kind::Text:
      // SQLITE_TRANSIENT makes the library copy the bytes, so the BindValue does not need to
      // outlive the statement.
      rc = sqlite3_bind_text(stmt_, pos, v.bytes.data(), static_cast<int>(v.bytes.size()),
                             SQLITE_TRANSIENT);
      break;
    case BindValue::Kind::Blob:
      rc = sqlite3_bind_blob(stmt_, pos, v.bytes.data(), static_cast<int>(v.bytes.size()),
                             SQLITE_TRANSIENT);
      break;
    case BindValue::Kind::Null: rc = sqlite3_bind_null(stmt_, pos); break;
  }
  if (rc != SQLITE_OK) {
    sqlite3_clear_bindings(stmt_);
    return false;
  }
  return true;
}

int SqlRecordset::parameterCount() const {
  return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

std::string SqlRecordset::parameterName(int position) const {
  if (!stmt_) return {};
  const char* n = sqlite3_bind_parameter_name(stmt_, position);
  return n ? std::string(n) : std::string();
}

int SqlRecordset::parameterIndex(const std::string& name) const {
  return stmt_ ? sqlite3_bind_parameter_index(stmt_, name.c_str()) : 0;
}

bool SqlRecordset::clearBindings() { return stmt_ && sqlite3_clear_bindings(stmt_) == SQLITE_OK; }

bool SqlRecordset::executeWithValues(const std::vector<BindValue>& values, bool bindFirst) {
  if (!stmt_) return false;
  if (bindFirst) {
    // The statement is reset before binding, because the library refuses new bindings on a
    // statement that is still running.
    sqlite3_reset(stmt_);
    int position = 1;
    for (const BindValue& v : values) {
      // Values without a target go to their place in the list, and values with a target still
      // count toward it. In {a, named, b}, a goes to 1 and b to 3.
      if (v.target.empty()) {
        BindValue positioned = v;
        positioned.target = std::to_string(position);
        if (!bind(positioned)) return false;
      } else if (!bind(v)) {
        return false;
      }
      ++position;
    }
  }
  position_ = 0;
  // Only one step is taken, so a query yields at most its first row here, and a row counts as
  // success.
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    // Resetting after the step, whether it worked or not, lets the statement run again and frees
    // what the step held.
    sqlite3_reset(stmt_);
    return true;
  }
  sqlite3_reset(stmt_);
  return false;
}

// ---------------------------------------------------------------- SqlDatabase

SqlDatabase::~SqlDatabase() { close(); }

bool SqlDatabase::applyKey(const std::string& key) {
  // An empty key means an unencrypted database (scratch and in-memory databases).
  if (key.empty()) return true;
  if (sqlite3_key(db_, key.data(), static_cast<int>(key.size())) != SQLITE_OK) return false;
  // The cipher settings are spelled out so that the files stay readable by a build
  // against a newer cipher library (whose defaults differ). The first pragma only exists
  // there; older builds ignore it. The values below are the older defaults.
  sqlite3_exec(db_, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA cipher_page_size = 1024", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA kdf_iter = 64000", nullptr, nullptr, nullptr);
  return true;
}

int SqlDatabase::keyCheck() {
  // Reading the schema fails for a file that is no database or has another key.
  sqlite3_stmt* st = nullptr;
  const int prepared = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
  // Masking with 0xff drops the extended part of the result code. A successful read returns
  // SQLITE_ROW, which is what callers compare against.
  if (prepared != SQLITE_OK) return prepared & 0xff;
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc & 0xff;
}

bool SqlDatabase::open(const std::string& path, const std::string& key, OpenMode mode) {
  switch (mode) {
    // The read-only path has its own opener. The other modes differ only in whether a missing file
    // may be created.
    case OpenMode::ReadOnly: return openForReading(path, key);
    case OpenMode::CreateIfMissing: return openWritable(path, true, key, true);
    case OpenMode::ReadWrite: break;
  }
  return openWritable(path, true, key, false);
}

bool SqlDatabase::openInMemory(const std::string& key) { return openWritable({}, false, key, false); }

bool SqlDatabase::openWritable(const std::string& path, bool useFile, const std::string& key,
                               bool createIfMissing) {
  close();
  readOnly_ = false;
  openFailure_ = 0;
  const std::string name = useFile ? path : std::string(":memory:");
  const bool existed = useFile && fileExists(path);
  // A missing file fails with SQLITE_CANTOPEN unless creation is allowed. In that case it is
  // created by a short, unkeyed open and close, and then reopened below without the create flag.
  if (useFile && !existed) {
    openFailure_ = SQLITE_CANTOPEN;
    if (!createIfMissing) return false;
    sqlite3* created = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &created,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (created) sqlite3_close(created);
    if (rc != SQLITE_OK) return false;
    openFailure_ = 0;
  }
  if (!openKeyed(name, SQLITE_OPEN_READWRITE, key)) return false;
  if (existed || !useFile) {
    if (const int rc = keyCheck(); rc != SQLITE_ROW) {
      close();
      openFailure_ = rc;
      return false;
    }
    // Saves are explicit and rare: the file is worth a full sync on each of them.
    if (!execute("PRAGMA synchronous = FULL")) {
      openFailure_ = errorCode();
      close();
      return false;
    }
  }
  // Large projects keep their whole working set in memory during the long transaction.
  sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
  return true;
}

bool SqlDatabase::openKeyed(const std::string& name, int flags, const std::string& key) {
  // The handle is closed even after a failed open, because the library may still have allocated
  // it. Only the primary code is kept.
  if (const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
    close();
    openFailure_ = rc & 0xff;
    return false;
  }
  if (!applyKey(key)) {
    close();
    // A key that cannot be applied is reported as SQLITE_NOTADB.
    openFailure_ = SQLITE_NOTADB;
    return false;
  }
  // A save waits a while for programs that are reading the file, and a read for a program
  // in the middle of its save, instead of failing at once.
  setBusyTimeout(kBusyTimeoutMs);
  return true;
}

bool SqlDatabase::openForReading(const std::string& path, const std::string& key) {
  close();
  // Starts as SQLITE_CANTOPEN, so a missing file reports that code.
  openFailure_ = SQLITE_CANTOPEN;
  if (!fileExists(path)) return false;
  // The library keeps its WAL files beside the file a link points to.
  char resolved[PATH_MAX];
  // When realpath fails, the path as given is used instead.
  readPath_ = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  // These record which of the neighbouring WAL and SHM files existed before the open, so that
  // close() removes only those this connection produced.
  hadWal_ = fileExists(readPath_ + "-wal");
  hadShm_ = fileExists(readPath_ + "-shm");
  if (!openKeyed(path, SQLITE_OPEN_READONLY, key)) {
    removeMadeSidecars();
    return false;
  }
  if (const int rc = keyCheck(); rc != SQLITE_ROW) {
    close();
    openFailure_ = rc;
    return false;
  }
  openFailure_ = 0;
  readOnly_ = true;
  // The check on opening reads every page, and lists and exports read whole tables: pages
  // read once stay decrypted in memory, so that no page of a file of up to 32 MB (some
  // 4,500 holes) is read and decrypted twice. Larger files are read again from the system's
  // cache: keeping the whole of a 70 MB file of 10,000 holes would hold 70 MB for the
  // whole of a long export, for about a tenth of its time. The cache only grows as far as
  // the file is read.
  sqlite3_exec(db_, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
  return true;
}

bool SqlDatabase::close() {
  // Cached statements are finalized first. Otherwise sqlite3_close would refuse while they are
  // still alive.
  statements_.clear();
  if (!db_) return true;
  // If this fails because callers still hold recordsets, the v2 call defers the real close, the
  // neighbouring files are not removed, and false is returned.
  const int rc = sqlite3_close(db_);
  if (rc != SQLITE_OK) {
    // Statements still alive: close as soon as the last one is finalized.
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  execError_.clear();
  readOnly_ = false;
  if (rc == SQLITE_OK) removeMadeSidecars();
  readPath_.clear();
  return rc == SQLITE_OK;
}

void SqlDatabase::removeMadeSidecars() {
  if (readPath_.empty()) return;
  // A read-only connection writes nothing into a WAL file; one that holds something was
  // written by another program, whose data it is.
  const std::string wal = readPath_ + "-wal", shm = readPath_ + "-shm";
  struct stat st {};
  const bool walThere = ::stat(wal.c_str(), &st) == 0;
  // A WAL file that existed before, or that holds data, is left in place together with the SHM
  // file. An empty WAL made by this connection is removed, and so is an SHM file that was not
  // there before.
  if (walThere && (hadWal_ || st.st_size != 0)) return;
  if (walThere) ::unlink(wal.c_str());
  if (!hadShm_) ::unlink(shm.c_str());
}

bool SqlDatabase::execute(const std::string& sql) {
  // The statement text is recorded even when there is no connection.
  lastStatement_ = sql;
  if (!db_) return false;
  char* err = nullptr;
  // sqlite3_exec runs every statement in the text, one after another. execError_ ends up holding
  // the library's message, or an empty string.
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  execError_ = err ? err : "";
  if (err) sqlite3_free(err);
  return rc == SQLITE_OK;
}

SqlRecordset* SqlDatabase::keptStatement(const std::string& sql) {
  lastStatement_ = sql;
  // The cache is keyed by the exact statement text, so texts that differ only in spacing each get
  // their own entry.
  auto kept = statements_.find(sql);
  if (kept == statements_.end()) {
    bool ok = false;
    SqlRecordset rs = prepare(sql, &ok);
    if (!ok) return nullptr;
    // When the cache is full, it is emptied entirely rather than trimmed, and then the new entry
    // is added. Returned pointers stay valid only until the next such clear or close().
    if (statements_.size() >= kKeptStatements) statements_.clear();
    kept = statements_.emplace(sql, std::move(rs)).first;
  }
  // As freshly prepared: parameters the values do not reach are null.
  SqlRecordset& rs = kept->second;
  rs.reset();
  rs.clearBindings();
  return &rs;
}

bool SqlDatabase::execute(const std::string& sql, const std::vector<BindValue>& values) {
  SqlRecordset* rs = keptStatement(sql);
  // This goes through the cache, so repeated texts are prepared only once. Empty values still run
  // the statement once.
  return rs && rs->executeWithValues(values, true);
}

bool SqlDatabase::executeEach(const std::string& sql, const std::vector<std::vector<BindValue>>& rows) {
  SqlRecordset* rs = keptStatement(sql);
  bool ok = rs != nullptr;
  // Stops at the first row that fails. Earlier rows stay written, because no transaction is opened
  // here. An empty list returns true once the statement is prepared.
  for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = rs->executeWithValues(rows[i], true);
  return ok;
}

SqlRecordset SqlDatabase::prepare(const std::string& sql, bool* ok) {
  lastStatement_ = sql;
  sqlite3_stmt* st = nullptr;
  int rc = SQLITE_MISUSE;
  // Without a connection the result is SQLITE_MISUSE and the recordset holds no statement. Only
  // the first statement in the text is prepared; the rest is ignored.
  if (db_) rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc != SQLITE_OK && st) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  if (ok) *ok = (rc == SQLITE_OK && st != nullptr);
  return SqlRecordset(db_, st);
}

SqlRecordset SqlDatabase::prepare(const std::string& sql, const std::vector<BindValue>& values,
                                  bool* ok) {
  bool prepared = false;
  SqlRecordset rs = prepare(sql, &prepared);
  int position = 1;
  // Uses the same positional rule as executeWithValues. After the first failed bind, later values
  // are not bound, but the recordset is still returned.
  for (const BindValue& v : values) {
    if (!prepared) break;
    if (v.target.empty()) {
      BindValue positioned = v;
      positioned.target = std::to_string(position);
      prepared = rs.bind(positioned);
    } else {
      prepared = rs.bind(v);
    }
    ++position;
  }
  if (ok) *ok = prepared;
  return rs;
}

std::string SqlDatabase::scalarText(const std::string& sql, const std::vector<BindValue>& values,
                                    bool* ok) {
  bool prepared = false;
  SqlRecordset rs = prepare(sql, values, &prepared);
  const bool row = prepared && rs.next();
  // ok stays true when the query simply returns no row. It becomes false only when preparing,
  // binding or stepping failed. Either way, no row gives an empty string.
  if (ok) *ok = prepared && !rs.failed();
  return row ? rs.text(0) : std::string();
}

std::int64_t SqlDatabase::scalarInteger(const std::string& sql,
                                        const std::vector<BindValue>& values, bool* ok) {
  bool prepared = false;
  SqlRecordset rs = prepare(sql, values, &prepared);
  const bool row = prepared && rs.next();
  if (ok) *ok = prepared && !rs.failed();
  return row ? rs.integer64(0) : 0;
}

// A plain BEGIN takes locks only when they are needed. IMMEDIATE takes the write lock at once, so
// it fails straight away while another connection holds that lock.
bool SqlDatabase::beginTransaction() { return execute("BEGIN TRANSACTION"); }
bool SqlDatabase::beginImmediateTransaction() { return execute("BEGIN IMMEDIATE TRANSACTION"); }
bool SqlDatabase::commitTransaction() { return execute("COMMIT TRANSACTION"); }
bool SqlDatabase::releasePendingLock() {
  sqlite3_file* file = nullptr;
  // Returns false when there is no connection or the open file cannot be reached through the file
  // control.
  if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      !file || !file->pMethods)
    return false;
  // The library still counts the write (reserved) lock as held: stepping down to shared
  // and up again leaves exactly that, without the pending lock.
  file->pMethods->xUnlock(file, SQLITE_LOCK_SHARED);
  return file->pMethods->xLock(file, SQLITE_LOCK_RESERVED) == SQLITE_OK;
}

bool SqlDatabase::rollbackTransaction() { return execute("ROLLBACK TRANSACTION"); }
// Autocommit is off exactly while a transaction is open.
bool SqlDatabase::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::string SqlDatabase::columnSql(const ColumnDef& c) {
  // For example, the id column built in schema.cpp becomes "id INTEGER PRIMARY KEY AUTOINCREMENT",
  // and a text column of width 20 becomes "name TEXT(20)". The default is wrapped in parentheses,
  // so an expression can serve as a default.
  std::string s = c.name;
  switch (c.type) {
    case ColumnType::Integer: s += " INTEGER"; break;
    case ColumnType::Real: s += " REAL"; break;
    case ColumnType::Text:
      s += " TEXT";
      if (c.width != 0) s += "(" + std::to_string(c.width) + ")";
      break;
    case ColumnType::Blob: s += " BLOB"; break;
    case ColumnType::Untyped: break;
  }
  if (has(c.flags, ColumnFlag::PrimaryKey)) s += " PRIMARY KEY";
  if (has(c.flags, ColumnFlag::AutoIncrement)) s += " AUTOINCREMENT";
  if (has(c.flags, ColumnFlag::NotNull)) s += " NOT NULL";
  if (!c.defaultValue.empty()) s += " DEFAULT (" + c.defaultValue + ")";
  return s;
}

std::string SqlDatabase::createTableSql(const std::string& name,
                                        const std::vector<ColumnDef>& columns) {
  // The table name goes inside single quotes. Each column is followed by a comma and the last
  // comma is removed, so a list with no columns yields just "CREATE TABLE 'name'".
  std::string s = "CREATE TABLE '" + name + "'";
  if (!columns.empty()) {
    s += " (";
    for (const ColumnDef& c : columns) s += columnSql(c) + ",";
    s.pop_back();
    s += ")";
  }
  return s;
}

bool SqlDatabase::createTable(const std::string& name, const std::vector<ColumnDef>& columns) {
  return execute(createTableSql(name, columns));
}
bool SqlDatabase::emptyTable(const std::string& name) { return execute("DELETE FROM '" + name + "'"); }
bool SqlDatabase::dropTable(const std::string& name) {
  return execute("DROP TABLE IF EXISTS '" + name + "'");
}
bool SqlDatabase::renameTable(const std::string& name, const std::string& newName) {
  return execute("ALTER TABLE '" + name + "' RENAME TO '" + newName + "'");
}
bool SqlDatabase::addColumn(const std::string& table, const ColumnDef& column) {
  return execute("ALTER TABLE '" + table + "' ADD COLUMN " + columnSql(column));
}
bool SqlDatabase::createIndex(const std::string& index, const std::string& table,
                              const std::string& columns) {
  // Index, table and column names are inserted without quotes. IF NOT EXISTS makes a repeated call
  // succeed without doing anything.
  return execute("CREATE INDEX IF NOT EXISTS " + index + " ON " + table + "(" + columns + ")");
}
bool SqlDatabase::dropIndex(const std::string& index) {
  return execute("DROP INDEX IF EXISTS " + index);
}
bool SqlDatabase::tableExists(const std::string& name) {
  // A query that fails reads the same as a table that is missing.
  SqlRecordset rs = prepare(
      "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND tbl_name=?", {name});
  return rs.next() && rs.integer(0) > 0;
}

std::vector<std::string> SqlDatabase::listTables(bool userOnly) {
  std::vector<std::string> out;
  SqlRecordset rs = prepare(
      userOnly ? "select name as title from sqlite_master where type='table' and name not like('sqlite%')"
               : "select name as title from sqlite_master where type='table'");
  while (rs.next()) out.push_back(rs.text(0));
  return out;
}

int SqlDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }
std::int64_t SqlDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
// Only the primary code is returned, and SQLITE_MISUSE when there is no connection.
int SqlDatabase::errorCode() const { return db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_MISUSE; }

int SqlDatabase::maxPathLength() {
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  // This is the default VFS's limit on path length; 512 is used when no VFS is found.
  return vfs ? vfs->mxPathname : 512;
}

// These tie the header's failure constants to the library's codes, so that callers can compare
// them without including sqlite3.h.
static_assert(SqlDatabase::kFailureBusy == SQLITE_BUSY && SqlDatabase::kFailureReadOnly == SQLITE_READONLY &&
              SqlDatabase::kFailureCorrupt == SQLITE_CORRUPT &&
              SqlDatabase::kFailureCantOpen == SQLITE_CANTOPEN);

std::string SqlDatabase::errorMessage() const {
  if (!db_) return {};
  const char* m = sqlite3_errmsg(db_);
  // The library reports "not an error" when nothing failed, and this returns an empty string in
  // that case.
  if (!m || std::strcmp(m, "not an error") == 0) return {};
  return m;
}

bool SqlDatabase::setBusyTimeout(int ms) { return db_ && sqlite3_busy_timeout(db_, ms) == SQLITE_OK; }
std::string SqlDatabase::libraryVersion() { return sqlite3_libversion(); }

bool SqlDatabase::backupTo(SqlDatabase& target, std::string* error) {
  if (!db_ || !target.db_) {
    if (error) *error = "no connection";
    return false;
  }
  sqlite3_backup* b = sqlite3_backup_init(target.db_, "main", db_, "main");
  if (!b) {
    if (error) *error = target.errorMessage();
    return false;
  }
  // A step count of -1 copies every page at once. finish is always called so the backup handle is
  // freed, and the step's error takes precedence over finish's.
  const int rc = sqlite3_backup_step(b, -1);
  const int fin = sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE || fin != SQLITE_OK) {
    if (error) *error = sqlite3_errstr(rc != SQLITE_DONE ? rc : fin);
    return false;
  }
  return true;
}

bool SqlDatabase::fileHasMoved() const {
  int moved = 0;
  // If the file control itself fails, the file is reported as not moved.
  if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
    return false;
  return moved != 0;
}

namespace {

std::string quotedName(const std::string& name) {
  // Embedded double quotes are doubled, so a"b becomes "a""b".
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void logCall(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // Each call of the registered SQL function appends one row of its arguments to the PackedRows,
  // keeping each value's type, and returns NULL to the statement.
  auto* rows = static_cast<PackedRows*>(sqlite3_user_data(context));
  rows->beginRow();
  for (int i = 0; i < argc; ++i) {
    sqlite3_value* v = argv[i];
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER: rows->addInteger(sqlite3_value_int64(v)); break;
      case SQLITE_FLOAT: rows->addReal(sqlite3_value_double(v)); break;
      case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        rows->addText(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
        break;
      }
      case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        const auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
        // A zero-length blob may come back as a null pointer, so it is passed as an empty view.
        rows->addBlob(std::string_view(n ? p : "", n));
        break;
      }
      default: rows->addNull(); break;
    }
  }
  sqlite3_result_null(context);
}

}  // namespace

bool SqlDatabase::copyContentsTo(SqlDatabase& target, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    // The target is a new file the caller throws away on failure.
    if (target.inTransaction()) static_cast<void>(target.rollbackTransaction());
    return false;
  };
  if (!db_ || !target.db_) return fail("no connection");
  struct Entry {
    std::string type, name, sql;
  };
  std::vector<Entry> entries;
  {
    // Reads tables first, then the indexes, triggers and views, each group in rowid order. Entries
    // with no SQL text, such as automatic indexes, are left out, and so are the library's own
    // tables.
    SqlRecordset rs = prepare(
        "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
        "ORDER BY type <> 'table', rowid");
    while (rs.next()) entries.push_back({rs.text(0), rs.text(1), rs.text(2)});
    if (!rs.isValid() || rs.failed()) return fail(errorMessage());
  }
  // All of the target's writes go into one transaction, so any failure rolls it back through
  // fail().
  if (!target.beginTransaction()) return fail(target.errorMessage());
  for (const Entry& e : entries)
    if (e.type == "table" && !target.execute(e.sql)) return fail(target.errorMessage());
  // Rows go across as the values they are, whatever their type.
  const auto copyRows = [&](const std::string& table) {
    sqlite3_stmt* from = nullptr;
    sqlite3_stmt* into = nullptr;
    // Every column is copied in the source's order, and sqlite3_bind_value keeps each value's own
    // type. The loop stops at the first failed bind or insert.
    bool ok = sqlite3_prepare_v2(db_, ("SELECT * FROM " + quotedName(table)).c_str(), -1, &from,
                                 nullptr) == SQLITE_OK;
    const int columns = ok ? sqlite3_column_count(from) : 0;
    std::string marks;
    for (int i = 0; i < columns; ++i) marks += i ? ",?" : "?";
    ok = ok && sqlite3_prepare_v2(target.db_,
                                  ("INSERT INTO " + quotedName(table) + " VALUES (" + marks + ")").c_str(),
                                  -1, &into, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(from)) == SQLITE_ROW) {
      for (int i = 0; i < columns && ok; ++i)
        ok = sqlite3_bind_value(into, i + 1, sqlite3_column_value(from, i)) == SQLITE_OK;
      ok = ok && sqlite3_step(into) == SQLITE_DONE;
      sqlite3_reset(into);
    }
    // A source step that ends with anything other than SQLITE_DONE also counts as a failure.
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(from);
    sqlite3_finalize(into);
    return ok;
  };
  for (const Entry& e : entries)
    if (e.type == "table" && !copyRows(e.name)) return fail(errorMessage().empty() ? target.errorMessage() : errorMessage());
  // The counters of AUTOINCREMENT tables, so that new rows get the ids they would have got.
  if (tableExists("sqlite_sequence")) {
    // Copying rows into AUTOINCREMENT tables already fills the target's counters. They are deleted
    // first, and then the source's counters are copied over them.
    if (!target.execute("DELETE FROM sqlite_sequence") || !copyRows("sqlite_sequence"))
      return fail(target.errorMessage());
  }
  // Indexes, triggers and views are created only after the rows are in, so triggers do not fire on
  // the copied rows.
  for (const Entry& e : entries)
    if (e.type != "table" && !target.execute(e.sql)) return fail(target.errorMessage());
  // user_version is stored in the file header rather than in a table, so it has to be copied
  // separately.
  const std::int64_t version = scalarInteger("PRAGMA user_version");
  if (!target.execute("PRAGMA user_version = " + std::to_string(version))) return fail(target.errorMessage());
  if (!target.commitTransaction()) return fail(target.errorMessage());
  return true;
}

bool SqlDatabase::logCalls(const std::string& function, PackedRows* rows) {
  if (!db_) return false;
  // An argument count of -1 accepts any number of arguments. Passing null rows registers no
  // function body, which removes the function. The rows must live as long as the registration.
  return sqlite3_create_function_v2(db_, function.c_str(), -1, SQLITE_UTF8, rows,
                                    rows ? logCall : nullptr, nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
}

SqlSavepoint::SqlSavepoint(SqlDatabase& db) : db_(db) {
  // A counter kept on the database gives each savepoint a name of its own, so nested savepoints
  // never collide. If the SAVEPOINT statement fails, the object stays inactive and its destructor
  // does nothing.
  name_ = "corvane_edit_" + std::to_string(++db.savepointSerial_);
  active_ = db_.execute("SAVEPOINT " + name_);
}

SqlSavepoint::~SqlSavepoint() {
  if (active_) rollback();
}

bool SqlSavepoint::release() {
  if (!active_) return false;
  // The savepoint becomes inactive before the release is attempted, so neither a second call nor
  // the destructor acts on it again.
  active_ = false;
  if (db_.execute("RELEASE " + name_)) return true;
  // A release that fails (it should not inside a transaction) must still leave nothing
  // half-done behind; the caller is told by the false.
  static_cast<void>(db_.execute("ROLLBACK TO " + name_));
  static_cast<void>(db_.execute("RELEASE " + name_));
  return false;
}

bool SqlSavepoint::rollback() {
  if (!active_) return false;
  active_ = false;
  // ROLLBACK TO undoes the savepoint's writes but leaves it open. The RELEASE that follows closes
  // it.
  const bool ok = db_.execute("ROLLBACK TO " + name_);
  // Only takes the savepoint's name off the stack; what counts is the rollback.
  static_cast<void>(db_.execute("RELEASE " + name_));
  return ok;
}

bool isPlainSqliteFile(const std::string& path) {
  // Checks for the 16-byte header that a plain SQLite file starts with. A file shorter than 16
  // bytes, or one that cannot be opened, gives false.
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0;
}

}  // namespace corvane
