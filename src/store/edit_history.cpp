#include "store/edit_history.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

namespace {

constexpr const char* kLogFunction = "corvane_edit_log";

// A name from the file as an SQL identifier: quoted, a quote inside doubled, so that no
// column name can change what a statement does.
std::string identifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// A constant of the schema as an SQL text literal (trigger bodies take no parameters).
std::string literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

EditHistory::EditHistory(SqlDatabase& db) : db_(db) {}

EditHistory::~EditHistory() = default;

std::string EditHistory::undoName() const {
  return canUndo() ? steps_[position_ - 1].name : std::string();
}

std::string EditHistory::redoName() const {
  return canRedo() ? steps_[position_].name : std::string();
}

void EditHistory::setLimits(std::size_t maxSteps, std::size_t maxBytes) {
  maxSteps_ = std::max<std::size_t>(maxSteps, 1);
  maxBytes_ = maxBytes;
  trim(position_ > 0 ? position_ - 1 : 0);
  changed();
}

// ---------------------------------------------------------------- Triggers

bool EditHistory::readTables() {
  tables_.clear();
  hasSequence_ = db_.tableExists("sqlite_sequence");
  for (const schema::TableDef& def : schema::tables()) {
    if (!db_.tableExists(def.name)) continue;
    Table t;
    t.name = def.name;
    SqlRecordset rs = db_.prepare("PRAGMA main.table_info(" + identifier(t.name) + ")");
    int keys = 0;
    std::string key, keyType;
    while (rs.next()) {
      t.columns.push_back(rs.text(1));
      if (rs.integer(5) > 0) {
        ++keys;
        key = t.columns.back();
        keyType = upper(rs.text(2));
      }
    }
    if (!rs.isValid() || rs.failed() || t.columns.empty()) return false;
    // A lone INTEGER PRIMARY KEY is the row id itself.
    t.rowidIsColumn = keys == 1 && keyType == "INTEGER";
    if (t.rowidIsColumn) {
      t.rowid = identifier(key);
    } else {
      // The first of SQLite's names for the row id that no column has taken.
      for (const char* name : {"rowid", "_rowid_", "oid"}) {
        const bool taken = std::any_of(t.columns.begin(), t.columns.end(), [&](const std::string& c) {
          return upper(c) == upper(name);
        });
        if (!taken) {
          t.rowid = name;
          break;
        }
      }
      if (t.rowid.empty()) return false;
    }
    tables_.push_back(std::move(t));
  }
  return !tables_.empty();
}

bool EditHistory::makeTriggers() {
  if (!db_.beginTransaction()) return false;
  bool ok = true;
  for (std::size_t k = 0; ok && k < tables_.size(); ++k) {
    const Table& t = tables_[k];
    const std::string on = " ON main." + identifier(t.name);
    const std::string log = " BEGIN SELECT " + std::string(kLogFunction) + "(" + std::to_string(k) + ", ";
    const std::string name = "corvane_undo_" + std::to_string(k);
    std::string former;
    // An update that leaves every value as it was (type included) changes nothing and is
    // no part of a step. The values are compared first: a real change stops the test at
    // its column, and the types (two function calls a column) are only looked at when
    // every value compares equal, as 1 and 1.0 do.
    std::string differs = "old." + t.rowid + " IS NOT new." + t.rowid;
    std::string types;
    for (const std::string& c : t.columns) {
      const std::string column = identifier(c);
      former += ", old." + column;
      differs += " OR old." + column + " IS NOT new." + column;
      types += " OR typeof(old." + column + ") IS NOT typeof(new." + column + ")";
    }
    differs += types;
    const std::string counter =
        hasSequence_ ? ", (SELECT seq FROM main.sqlite_sequence WHERE name=" + literal(t.name) + ")"
                     : std::string();
    ok = db_.execute("CREATE TEMP TRIGGER " + name + "_i AFTER INSERT" + on + log +
                     std::to_string(kInserted) + ", new." + t.rowid + counter + "); END") &&
         db_.execute("CREATE TEMP TRIGGER " + name + "_u AFTER UPDATE" + on + " WHEN " + differs +
                     log + std::to_string(kUpdated) + ", old." + t.rowid + ", new." + t.rowid +
                     former + "); END") &&
         db_.execute("CREATE TEMP TRIGGER " + name + "_d AFTER DELETE" + on + log +
                     std::to_string(kDeleted) + ", old." + t.rowid + former + "); END");
  }
  if (ok) return db_.commitTransaction();
  static_cast<void>(db_.rollbackTransaction());  // refused: the triggers are not made
  return false;
}

bool EditHistory::attach() {
  if (attached_) return true;
  if (!enabled_ || !db_.isOpen() || db_.readOnly() || db_.inTransaction()) return false;
  if (!readTables()) return false;
  if (!db_.logCalls(kLogFunction, &pending_)) return false;
  if (!makeTriggers()) {
    static_cast<void>(db_.logCalls(kLogFunction, nullptr));  // unused without triggers
    tables_.clear();
    return false;
  }
  attached_ = true;
  clear();
  return true;
}

void EditHistory::detach() {
  // The triggers go with the connection; without the function they could not run.
  attached_ = false;
  tables_.clear();
  depth_ = 0;
  baseline_ = 0;
  clear();
}

// ---------------------------------------------------------------- Steps in the making

void EditHistory::beginStep(const std::string& name) {
  if (depth_++ > 0) {
    if (!named_ && !name.empty()) {
      openName_ = name;
      named_ = true;
    }
    return;
  }
  // Rows logged outside any step were written around the history (a test's fixture): they
  // are part of the state the next step starts from.
  pending_.clear();
  openName_ = name;
  named_ = !name.empty();
  baselineStep_ = baseline_ > 0;
  openPlace_ = attached_ && placeSource_ ? placeSource_() : EditPlace{};
}

void EditHistory::renameStep(const std::string& name) {
  if (depth_ == 0) return;
  openName_ = name;
  named_ = true;
}

void EditHistory::endStep() {
  if (depth_ == 0 || --depth_ > 0) return;
  if (pending_.empty() || !attached_ || baselineStep_) {
    pending_.clear();
    return;
  }
  Step step;
  step.name = named_ ? openName_ : history_text::kUnnamed;
  step.log = takePending();
  step.before = std::move(openPlace_);
  push(std::move(step));
}

PackedRows EditHistory::takePending() {
  // The step keeps a copy of just its size. The buffer stays for the next step, whose
  // rows then cost no allocations, unless a large step made it large.
  PackedRows log = pending_;
  if (pending_.bytes() > kKeptPendingBytes)
    pending_ = PackedRows();
  else
    pending_.clear();
  return log;
}

void EditHistory::push(Step step) {
  // A new edit after an undo: the steps taken back cannot come again.
  if (position_ < steps_.size()) {
    for (std::size_t i = position_; i < steps_.size(); ++i) bytes_ -= stepBytes(steps_[i]);
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    if (saved_ != kUnreachable && saved_ > position_) saved_ = kUnreachable;
  }
  bytes_ += stepBytes(step);
  steps_.push_back(std::move(step));
  ++position_;
  trim(position_ - 1);
  changed();
}

std::size_t EditHistory::stepBytes(const Step& s) {
  return s.log.bytes() + s.name.size() + s.before.hole.size() + s.after.hole.size() + 128;
}

void EditHistory::trim(std::size_t keep) {
  // Only steps that can be undone go, oldest first; a step that was undone is kept with
  // every step after it, or redo would skip one.
  while ((steps_.size() > maxSteps_ || bytes_ > maxBytes_) && position_ > 0 && keep > 0) {
    bytes_ -= stepBytes(steps_.front());
    steps_.pop_front();
    --position_;
    --keep;
    if (saved_ != kUnreachable) saved_ = saved_ == 0 ? kUnreachable : saved_ - 1;
  }
}

void EditHistory::clear() {
  steps_.clear();
  pending_.clear();
  position_ = 0;
  saved_ = 0;
  bytes_ = 0;
  changed();
}

void EditHistory::markSaved() {
  saved_ = position_;
  changed();
}

void EditHistory::changed() {
  if (ownerHook_) ownerHook_();
  if (listener_) listener_();
}

// ---------------------------------------------------------------- Undo and redo

bool EditHistory::replay(const PackedRows& log, std::string& why) {
  // One prepared statement per table and kind of change, for the whole replay. Inserts and
  // updates say OR FAIL: a statement that may abort on a taken id and fires a trigger
  // makes SQLite copy every page it touches into a statement journal, encrypted, before it
  // writes, which took most of the time of a large redo. Each statement changes one row and
  // any failure rolls the whole replay back, so there is nothing a statement journal keeps.
  std::map<std::pair<std::size_t, int>, SqlRecordset> statements;
  const auto statement = [&](std::size_t k, int op) -> SqlRecordset& {
    SqlRecordset& rs = statements[{k, op}];
    if (rs.isValid()) return rs;
    const Table& t = tables_[k];
    const std::string table = "main." + identifier(t.name);
    std::string sql;
    if (op == kInserted) {
      sql = "DELETE FROM " + table + " WHERE " + t.rowid + "=?";
    } else if (op == kUpdated) {
      sql = "UPDATE OR FAIL " + table + " SET ";
      for (std::size_t c = 0; c < t.columns.size(); ++c)
        sql += (c ? ", " : "") + identifier(t.columns[c]) + "=?";
      if (!t.rowidIsColumn) sql += ", " + t.rowid + "=?";
      sql += " WHERE " + t.rowid + "=?";
    } else {
      std::string names = t.rowidIsColumn ? "" : t.rowid + ", ";
      for (std::size_t c = 0; c < t.columns.size(); ++c)
        names += (c ? ", " : "") + identifier(t.columns[c]);
      sql = "INSERT OR FAIL INTO " + table + " (" + names + ") VALUES (" +
            schema::placeholders(t.columns.size() + (t.rowidIsColumn ? 0 : 1)) + ")";
    }
    rs = db_.prepare(sql);
    return rs;
  };
  SqlRecordset counterSet, counterDrop;
  for (std::size_t i = log.rows(); i-- > 0;) {
    std::vector<BindValue> v = log.row(i);
    const std::size_t k = v.size() > 2 ? static_cast<std::size_t>(v[0].integer) : tables_.size();
    const int op = v.size() > 2 ? static_cast<int>(v[1].integer) : -1;
    if (k >= tables_.size()) {
      why = history_text::kOutOfStep;
      return false;
    }
    const Table& t = tables_[k];
    const std::size_t n = t.columns.size();
    std::vector<BindValue> bound;
    bound.reserve(n + 2);
    if (op == kInserted && v.size() >= 3) {
      bound.push_back(v[2]);
    } else if (op == kUpdated && v.size() == 4 + n) {
      bound.assign(std::make_move_iterator(v.begin() + 4), std::make_move_iterator(v.end()));
      if (!t.rowidIsColumn) bound.push_back(v[2]);
      bound.push_back(v[3]);
    } else if (op == kDeleted && v.size() == 3 + n) {
      if (!t.rowidIsColumn) bound.push_back(v[2]);
      bound.insert(bound.end(), std::make_move_iterator(v.begin() + 3),
                   std::make_move_iterator(v.end()));
    } else {
      why = history_text::kOutOfStep;
      return false;
    }
    SqlRecordset& rs = statement(k, op);
    if (!rs.isValid() || !rs.executeWithValues(bound)) {
      why = db_.errorMessage();
      return false;
    }
    // Each entry names one row; finding none (or a taken id) means the log and the file
    // went apart, and nothing of the replay may stay.
    if (db_.changes() != 1) {
      why = history_text::kOutOfStep;
      return false;
    }
    // A row that came in moved the table's id counter on: it goes back with the row.
    if (op == kInserted && hasSequence_ && v.size() > 3) {
      SqlRecordset& counter = v[3].kind == BindValue::Kind::Null ? counterDrop : counterSet;
      if (!counter.isValid())
        counter = db_.prepare(&counter == &counterDrop
                                  ? "DELETE FROM main.sqlite_sequence WHERE name=?"
                                  : "UPDATE main.sqlite_sequence SET seq=? WHERE name=?");
      std::vector<BindValue> values;
      if (&counter == &counterSet) values.push_back(v[3]);
      values.emplace_back(t.name);
      if (!counter.isValid() || !counter.executeWithValues(values)) {
        why = db_.errorMessage();
        return false;
      }
    }
  }
  return true;
}

StepResult EditHistory::move(bool undoing) {
  StepResult r;
  if (!attached_ || depth_ > 0) return r;
  if (undoing ? position_ == 0 : position_ >= steps_.size()) return r;
  const std::size_t at = undoing ? position_ - 1 : position_;
  Step& step = steps_[at];
  r.name = step.name;
  const EditPlace here = placeSource_ ? placeSource_() : EditPlace{};
  pending_.clear();
  std::string why;
  bool ok = false;
  {
    SqlSavepoint savepoint(db_);
    ok = savepoint.active();
    if (!ok) why = db_.errorMessage();
    if (ok && !replay(step.log, why)) {
      ok = false;
      savepoint.rollback();
    }
    if (ok && !savepoint.release()) {
      ok = false;
      why = db_.errorMessage();
    }
  }
  if (!ok) {
    // Rolled back: the rows are as they were, and so is the step.
    pending_.clear();
    r.outcome = StepOutcome::Refused;
    r.error = why.empty() ? history_text::kOutOfStep : why;
    return r;
  }
  // What the replay logged takes the replay back: the step's other direction.
  bytes_ -= stepBytes(step);
  step.log = takePending();
  if (undoing) {
    step.after = here;
    --position_;
    r.place = step.before;
  } else {
    ++position_;
    r.place = step.after.hole.empty() ? step.before : step.after;
  }
  r.outcome = StepOutcome::Done;
  bytes_ += stepBytes(step);
  trim(at);
  changed();
  return r;
}

StepResult EditHistory::undo() { return move(true); }
StepResult EditHistory::redo() { return move(false); }

}  // namespace corvane
