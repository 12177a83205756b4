#pragma once
// The one open project: its connection, which is held inside one long transaction from
// opening to closing, and the flags every writer and reader shares.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "common/prompt.h"
#include "store/edit_history.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

enum class OpenError {
  None,
  Missing,
  NotAFile,
  Unreadable,
  NotAProject,
  Locked,
  // Its pages do not read back whole: refused rather than shown partly.
  Damaged,
  // Longer than the database library can open.
  PathTooLong,
  // A save was cut off; only a writable open can roll the file back to its last save.
  NeedsRecovery,
};

// Whether an open project is edited and saved, or only read (the commands that export).
enum class Access { ReadWrite, ReadOnly };

// The checks of a project file's path before the database library opens it (which would
// wait for ever on a pipe): None, Missing, NotAFile, Unreadable or PathTooLong.
OpenError checkProjectPath(const std::string& path, Access access);
// What a failed open of the database library (its result code) means for the user.
OpenError openFailureError(int failure, const std::string& path, Access access);

class ProjectDatabase {
 public:
  explicit ProjectDatabase(Prompt& prompt, std::string key = {});
  ~ProjectDatabase();

  SqlDatabase& db() { return db_; }
  Prompt& prompt() { return prompt_; }
  const std::string& key() const { return key_; }

  bool isOpen() const { return open_; }
  // There are unsaved changes. While steps are recorded the flag follows the undo stack:
  // it is down exactly when the project is in the state it was last saved (or opened) in,
  // so undoing back to that state lowers it and redoing past it raises it again.
  bool isChanged() const { return changed_; }
  // A change the undo stack does not know of (stays until the next save).
  void markChanged();
  // For writes made outside the session, which are in the file already.
  void markSaved();
  // Told whenever the changed flag goes up or down (the window marks its caption).
  void setChangedListener(std::function<void(bool)> listener) {
    changedListener_ = std::move(listener);
  }
  bool holeSetChanged() const { return holeSetChanged_; }
  void markHoleSetChanged() {
    holeSetChanged_ = true;
    holeSetReread_ = false;
  }
  void clearHoleSetChanged() {
    holeSetChanged_ = false;
    holeSetReread_ = false;
  }
  // The hole set was read anew from the file (opened or rolled back) and has not been put
  // in order since: putting it in order then is part of reading the file, not an edit.
  bool holeSetReread() const { return holeSetChanged_ && holeSetReread_; }

  // The undo and redo steps of the session (emptied when a project is opened, created,
  // closed or rolled back; kept by a save).
  EditHistory& history() { return history_; }
  const EditHistory& history() const { return history_; }
  // Takes the last step back (makes the last one taken back again); a refusal of the file
  // is told ("无法撤销：" + why) and leaves the project and the stack as they were.
  [[nodiscard]] StepResult undo();
  [[nodiscard]] StepResult redo();
  const std::string& path() const { return path_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& startupFolder() const { return startupFolder_; }
  void setStartupFolder(std::string f) { startupFolder_ = std::move(f); }
  bool readOnly() const { return db_.readOnly(); }

  // Writes one statement of an edit and raises the changed flag when it happened. A
  // write that SQLite refuses (disk full, read-only file, lock) is told to the user once;
  // further refusals stay quiet until a write succeeds again, so one failing edit gives
  // one message. Inside an EditScope the scope decides: the first refusal makes every
  // later write of the scope a no-op returning false, and the scope reports it. So the
  // result is for callers that go on differently; it need not be checked to be told.
  bool write(const std::string& sql, const std::vector<BindValue>& values = {});
  // The same statement once for every set of values, prepared once (bulk updates such as
  // renumbering the hole order). Stops at the first refusal, reported as write() does.
  bool writeEach(const std::string& sql, const std::vector<std::vector<BindValue>>& rows);
  SqlRecordset query(const std::string& sql, const std::vector<BindValue>& values = {});

  std::string setting(const std::string& column);
  bool writeSetting(const std::string& column, const std::string& value);

  // Opens an existing project file and takes its write lock (or, read-only, just reads
  // it). Every page is checked once, so that a damaged file is refused here instead of
  // being shown in part. On failure nothing is kept open and the file is left untouched.
  [[nodiscard]] OpenError openFile(const std::string& path, Access access = Access::ReadWrite);
  static std::string openErrorText(OpenError e, const std::string& path);
  // The reason alone ("工程文件已损坏"), for messages that say the rest themselves.
  static std::string openErrorReason(OpenError e);
  // Creates a new project file (the file must not exist) with its tables and default
  // rows, committed. The caller begins the session afterwards.
  [[nodiscard]] bool createFile(const std::string& path);
  // The file of a user's kept settings that new projects start with (empty: the built-in
  // values only). The program sets the user's own; tests a scratch file.
  void setSettingsDefaultsFile(std::string path) { settingsDefaultsFile_ = std::move(path); }
  const std::string& settingsDefaultsFile() const { return settingsDefaultsFile_; }
  // Begins the long transaction that holds the open project.
  [[nodiscard]] bool beginSession();
  // Commits the session and begins the next one, waiting a while for programs that are
  // reading the file. On failure the changed flag stays set and the user is told why;
  // while readers hold the file the changes stay in the session and readers still read.
  [[nodiscard]] bool save();
  // Rolls the session back and begins a new one.
  [[nodiscard]] bool discard();
  // Gives the project up without saving.
  void closeProject();

  // True when the path no longer names the file that was opened (another program renamed
  // another file over it, moved or deleted it): a save would go into a file nobody sees.
  // save() then keeps the changes in the session and says so.
  bool fileReplaced() const;
  // Writes the project as it is now, unsaved changes included, as a new file at `path`
  // (replacing what stands there), and goes on with that file as the open project. False,
  // with the user told why, when the file could not be written; the session is then kept.
  [[nodiscard]] bool saveAs(const std::string& path);

 private:
  enum class PageCheck { Whole, Busy, Damaged };
  // Notes which file the path names now; false when it is not the one the library opened.
  [[nodiscard]] bool rememberFile(const std::string& path);
  PageCheck pageCheck();
  void reportWrite(bool ok);
  void setChanged(bool changed);
  // A write of the session happened: the flag goes up unless the stack carries it.
  void noteWrite();
  // The flag as the stack and the unrecorded changes give it.
  void followHistory();
  // After a refusal: a transaction the library rolled back by itself took every unsaved
  // change with it, and the steps with them.
  void checkSession();
  StepResult tell(StepResult r, const char* refusal);
  friend class EditScope;
  friend class UndoStep;
  friend class BaselineWrites;
  int editDepth_ = 0;
  bool editFailed_ = false;
  std::string editError_;

  Prompt& prompt_;
  std::string key_;
  SqlDatabase db_;
  bool open_ = false;
  bool changed_ = false;
  std::function<void(bool)> changedListener_;
  bool holeSetChanged_ = false;
  bool holeSetReread_ = false;
  // Changes the stack does not carry (made while nothing was recorded).
  bool unrecorded_ = false;
  bool sessionBegun_ = false;
  EditHistory history_{db_};
  bool writeFailureShown_ = false;
  std::string path_;
  // The file that was opened, as device and inode.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string title_ = kProgramTitle;
  std::string startupFolder_;
  std::string settingsDefaultsFile_;
};

// One edit made of several statements: it happens whole or not at all.
//
//   EditScope edit(project, "删除分层 3 (ZK1)");
//   project.write(...); project.write(...);
//   if (!edit.commit()) return false;   // rolled back, user told once
//
// A scope that ends without commit() (an early return, a read that failed) rolls back
// silently: the caller chose to give the edit up. Scopes nest; only the outermost one
// reports, and an inner failure undoes the whole outer edit. The changed flag is raised
// only by an outermost commit that kept at least one write.
//
// An outermost scope that kept a change is one undo step with the name given (an inner
// scope's name serves when the outer one has none), unless an UndoStep is open around it.
class EditScope {
 public:
  explicit EditScope(ProjectDatabase& project, const std::string& stepName = {});
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

  // False once a write of this edit (or of a scope inside it) has been refused.
  bool ok() const;
  // Gives the edit up from the caller's side, e.g. after a failed read; reported like a
  // refused write, with why.
  void fail(const std::string& why);
  // Keeps the edit, or rolls it back and reports the failure once. True when kept.
  [[nodiscard]] bool commit();

 private:
  void finish(bool keep);

  ProjectDatabase& project_;
  SqlSavepoint savepoint_;
  std::size_t logMark_ = 0;
  bool outermost_ = false;
  bool done_ = false;
  bool wroteBefore_ = false;
};

// Everything written while it lives is one undo step, however many edits it holds: a
// hole import that writes each hole as an edit of its own, or an edit followed by the
// renumbering of the hole order. It groups, nothing more: each edit inside keeps its own
// scope and its own all-or-nothing.
class UndoStep {
 public:
  UndoStep(ProjectDatabase& project, const std::string& name);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
  // The name once it is known ("导入钻孔 (12个)" when the holes are in).
  void rename(const std::string& name);

 private:
  ProjectDatabase& project_;
};

// Writes made while it lives only bring the file's bookkeeping in line right after the
// project was opened or rolled back (the hole order's numbers): they are no undo step and
// raise no changed flag; the next save keeps them with the rest.
class BaselineWrites {
 public:
  explicit BaselineWrites(ProjectDatabase& project);
  ~BaselineWrites();
  BaselineWrites(const BaselineWrites&) = delete;
  BaselineWrites& operator=(const BaselineWrites&) = delete;

 private:
  ProjectDatabase& project_;
};

// The program's texts for files and failures of the project lifecycle.
namespace lifecycle_text {
inline constexpr const char* kAskSave = "数据已改变，是否保存？";
inline constexpr const char* kAskSaveBeforeBackup = "当前工程有未保存的修改，是否先保存再备份？";
inline constexpr const char* kBackupInitFailed = "备份初始化失败";
inline constexpr const char* kBusySave = "工程文件正被其他程序读取，请稍后再保存。";
inline constexpr const char* kReplaced = "工程文件已被其他程序替换：";
inline constexpr const char* kOfferSaveAs = "修改仍保留在程序中，未写入该文件。是否另存为新的工程文件？";
}  // namespace lifecycle_text

}  // namespace corvane
