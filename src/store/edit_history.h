#pragma once
// The undo and redo steps of the open project.
//
// How changes are recorded: temporary triggers on the project's tables hand every row an
// edit inserts, changes or deletes to a function of this connection, with the row's
// former values (for a new row only its row id and the table's id counter before it).
// The triggers live in the connection's own temporary schema, never in the file, and see
// every write of the connection whichever code made it, so no edit can be left out by
// forgetting to record it; the values arrive as SQLite holds them, so they go back with
// their types and bytes unchanged (no text round trip). Replaying a step's log backwards
// in one savepoint puts every row back exactly, row ids and id counters included; the
// triggers log that replay in turn, and that log is the step's redo (and the other way
// round), so one mechanism serves both directions.
//
// Where steps come from: an outermost EditScope, an UndoStep around several edits, or a
// write made outside both is one step, named where the edit is made ("修改分层 3 (ZK1)").
// A step that changed no row is no step. A new step drops the steps that were undone.
// The stack holds at most kMaxSteps steps and kMaxBytes of recorded rows; beyond that the
// oldest steps go, whole. It knows which of its states the file holds (the saved state),
// so the changed flag can follow it.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "store/packed_rows.h"

namespace corvane {

class SqlDatabase;

// Where the user was when a step was made (or undone): the hole on show and its page.
struct EditPlace {
  std::string hole;
  int page = 0;
};

enum class StepOutcome {
  Done,
  Nothing,  // nothing to undo or redo (or an edit is still in progress)
  Refused,  // the file refused it; the project and the stack are as they were
};

struct StepResult {
  StepOutcome outcome = StepOutcome::Nothing;
  std::string name;   // the step's name
  EditPlace place;    // undo: where the step was made; redo: where its undo was asked for
  std::string error;  // Refused: why
};

namespace history_text {
inline constexpr const char* kCannotUndo = "无法撤销：";
inline constexpr const char* kCannotRedo = "无法重做：";
// The log no longer matches the rows (a change made around the history).
inline constexpr const char* kOutOfStep = "工程数据与撤销记录不一致";
// The name of a step its edit did not name.
inline constexpr const char* kUnnamed = "修改";
}  // namespace history_text

class EditHistory {
 public:
  static constexpr std::size_t kMaxSteps = 200;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  explicit EditHistory(SqlDatabase& db);
  ~EditHistory();
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // ---- What the windows use ----

  // Steps are recorded: the project is open for writing and the triggers are in place.
  bool recording() const { return attached_; }
  bool canUndo() const { return depth_ == 0 && position_ > 0; }
  bool canRedo() const { return depth_ == 0 && position_ < steps_.size(); }
  // The name of the step the next undo (redo) takes back (makes again); empty when none.
  std::string undoName() const;
  std::string redoName() const;
  // Takes the last step back, or makes the last step taken back again, in one savepoint:
  // whole, or (refused) not at all.
  StepResult undo();
  StepResult redo();

  std::size_t stepCount() const { return steps_.size(); }
  // The steps that can be undone.
  std::size_t undoCount() const { return position_; }
  std::size_t recordedBytes() const { return bytes_; }
  // For tests and benchmarks; the program keeps kMaxSteps and kMaxBytes.
  void setLimits(std::size_t maxSteps, std::size_t maxBytes);

  // Asked where the user is when a step begins and when one is undone.
  void setPlaceSource(std::function<EditPlace()> source) { placeSource_ = std::move(source); }
  // Told after every change of the stack (a step made, undone, redone, dropped, the stack
  // emptied or saved): the windows update their undo and redo items.
  void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // ---- What the project and its scopes use ----

  // Puts the triggers in place. Outside any transaction only, so that no rollback can take
  // them away again; false (and nothing recorded) when they could not be made.
  bool attach();
  // The connection is closing: forgets the triggers and empties the stack.
  void detach();
  // Off: attach makes no triggers (a measurement without recording).
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Steps in the making nest: the outermost one with rows becomes the step, named by the
  // first name given at any depth unless renamed.
  void beginStep(const std::string& name);
  void endStep();
  void renameStep(const std::string& name);
  // The rows logged so far in the step in the making; dropSince forgets those after a
  // mark (what a rolled-back scope or a refused statement wrote is gone from the file).
  std::size_t mark() const { return pending_.rows(); }
  void dropSince(std::size_t mark) { pending_.truncate(mark); }
  // Writes made while baseline is held belong to the state the history starts from:
  // bookkeeping right after the file was opened or rolled back, no step.
  void beginBaseline() { ++baseline_; }
  void endBaseline() { --baseline_; }
  bool inBaseline() const { return baseline_ > 0; }

  // Empties the stack; what the file holds now is the saved state.
  void clear();
  // The project was saved: the state it is in now is the saved state.
  void markSaved();
  // The project is in the state it was last saved in (or opened with).
  bool atSavedState() const { return saved_ == position_; }
  // Told (before the listener) whenever the stack changed: the project's changed flag.
  void setOwnerHook(std::function<void()> hook) { ownerHook_ = std::move(hook); }

 private:
  struct Table {
    std::string name;
    std::vector<std::string> columns;  // every column of the table as the file has it
    std::string rowid;                 // the name that reaches the row id
    bool rowidIsColumn = false;        // a column is the row id (INTEGER PRIMARY KEY)
  };
  struct Step {
    std::string name;
    PackedRows log;     // applied backwards, takes the step back (or makes it again)
    EditPlace before;   // where it was made
    EditPlace after;    // where its undo was asked for
  };
  enum Op { kInserted = 0, kUpdated = 1, kDeleted = 2 };

  bool readTables();
  bool makeTriggers();
  // Applies the log backwards; false with why at the first statement that fails.
  bool replay(const PackedRows& log, std::string& why);
  StepResult move(bool undoing);
  void push(Step step);
  // The log of the step in the making, for a step to keep; empties it.
  PackedRows takePending();
  static std::size_t stepBytes(const Step& s);
  // Drops the oldest steps while over a limit, never the step at `keep`.
  void trim(std::size_t keep);
  void changed();

  SqlDatabase& db_;
  bool enabled_ = true;
  bool attached_ = false;
  bool hasSequence_ = false;
  std::vector<Table> tables_;
  PackedRows pending_;
  int depth_ = 0;
  int baseline_ = 0;
  bool baselineStep_ = false;
  std::string openName_;
  bool named_ = false;
  EditPlace openPlace_;
  std::deque<Step> steps_;
  std::size_t position_ = 0;
  // The position of the saved state; kUnreachable once its steps were dropped.
  static constexpr std::size_t kUnreachable = static_cast<std::size_t>(-1);
  std::size_t saved_ = 0;
  // The sum of stepBytes over the steps, kept up to date with every change of them.
  std::size_t bytes_ = 0;
  // The largest buffer the step in the making keeps between steps.
  static constexpr std::size_t kKeptPendingBytes = std::size_t{64} << 10;
  std::size_t maxSteps_ = kMaxSteps;
  std::size_t maxBytes_ = kMaxBytes;
  std::function<EditPlace()> placeSource_;
  std::function<void()> listener_;
  std::function<void()> ownerHook_;
};

}  // namespace corvane
