#include "store/project_database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "common/app_settings.h"
#include "common/whole_file.h"
#include "store/settings_defaults.h"

namespace corvane {

ProjectDatabase::ProjectDatabase(Prompt& prompt, std::string key)
    : prompt_(prompt), key_(key.empty() ? projectKey() : std::move(key)) {
  history_.setOwnerHook([this] { followHistory(); });
}

ProjectDatabase::~ProjectDatabase() { closeProject(); }

void ProjectDatabase::setChanged(bool changed) {
  if (changed_ == changed) return;
  changed_ = changed;
  if (changedListener_) changedListener_(changed);
}

void ProjectDatabase::followHistory() { setChanged(unrecorded_ || !history_.atSavedState()); }

void ProjectDatabase::noteWrite() {
  // A recorded write raises the flag through its step when the step is made.
  if (history_.recording() || history_.inBaseline()) return;
  unrecorded_ = true;
  followHistory();
}

void ProjectDatabase::markChanged() {
  unrecorded_ = true;
  followHistory();
}

void ProjectDatabase::markSaved() {
  unrecorded_ = false;
  history_.markSaved();
  followHistory();
}

void ProjectDatabase::checkSession() {
  if (!open_ || db_.readOnly() || !sessionBegun_ || db_.inTransaction()) return;
  sessionBegun_ = false;
  unrecorded_ = false;
  history_.clear();
}

StepResult ProjectDatabase::tell(StepResult r, const char* refusal) {
  if (r.outcome == StepOutcome::Refused) {
    prompt_.error(std::string(refusal) + r.error);
    checkSession();
  }
  return r;
}

StepResult ProjectDatabase::undo() { return tell(history_.undo(), history_text::kCannotUndo); }
StepResult ProjectDatabase::redo() { return tell(history_.redo(), history_text::kCannotRedo); }

bool ProjectDatabase::write(const std::string& sql, const std::vector<BindValue>& values) {
  if (editDepth_ > 0) {
    if (editFailed_) return false;
    const bool ok = db_.execute(sql, values);
    if (!ok) {
      editFailed_ = true;
      editError_ = db_.errorMessage();
    } else {
      noteWrite();
    }
    return ok;
  }
  // A write outside any edit is a step of its own (or joins the UndoStep around it).
  history_.beginStep({});
  const std::size_t mark = history_.mark();
  const bool ok = db_.execute(sql, values);
  if (ok) noteWrite();
  // A refused statement left no row changed: what it logged before failing goes too.
  else history_.dropSince(mark);
  history_.endStep();
  reportWrite(ok);
  if (!ok) checkSession();
  return ok;
}

void ProjectDatabase::reportWrite(bool ok) {
  if (ok) {
    writeFailureShown_ = false;
  } else if (!writeFailureShown_) {
    writeFailureShown_ = true;
    std::string why = editError_.empty() ? db_.errorMessage() : editError_;
    prompt_.error("数据未能写入工程文件" + (why.empty() ? std::string("。") : "（" + why + "）。") +
                  "请检查磁盘空间和文件权限，并尽快备份工程。");
  }
}

bool ProjectDatabase::writeEach(const std::string& sql,
                                const std::vector<std::vector<BindValue>>& rows) {
  if (rows.empty()) return true;
  EditScope edit(*this);
  const bool ok = db_.executeEach(sql, rows);
  if (!ok) edit.fail(db_.errorMessage());
  if (ok) noteWrite();
  return edit.commit();
}

SqlRecordset ProjectDatabase::query(const std::string& sql, const std::vector<BindValue>& values) {
  return db_.prepare(sql, values);
}

std::string ProjectDatabase::setting(const std::string& column) {
  return ProjectSettings(db_).read(column);
}

bool ProjectDatabase::writeSetting(const std::string& column, const std::string& value) {
  if (editDepth_ > 0 && editFailed_) return false;
  if (editDepth_ == 0) history_.beginStep({});
  const std::size_t mark = history_.mark();
  const bool ok = ProjectSettings(db_).write(column, value);
  if (ok) noteWrite();
  else history_.dropSince(mark);
  if (editDepth_ > 0) {
    if (!ok) {
      editFailed_ = true;
      editError_ = db_.errorMessage();
    }
    return ok;
  }
  history_.endStep();
  reportWrite(ok);
  if (!ok) checkSession();
  return ok;
}

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file's absolute path exceeds what SQLite opens (its limit, not the system's).
bool pathTooLong(const std::string& path) {
  std::string full = path;
  if (path.empty() || path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + path;
  }
  return static_cast<int>(full.size()) >= SqlDatabase::maxPathLength();
}

// A journal beside the file that a read-only open could not roll back. The library keeps
// it beside the file a link points to.
bool hasJournal(const std::string& path) {
  char resolved[PATH_MAX];
  const std::string file = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  struct stat st {};
  return ::stat((file + "-journal").c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

OpenError checkProjectPath(const std::string& path, Access access) {
  const bool readOnly = access == Access::ReadOnly;
  if (pathTooLong(path)) return OpenError::PathTooLong;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpenError::Missing;
  if (!S_ISREG(st.st_mode)) return OpenError::NotAFile;
  if (::access(path.c_str(), readOnly ? R_OK : (R_OK | W_OK)) != 0) return OpenError::Unreadable;
  return OpenError::None;
}

OpenError openFailureError(int failure, const std::string& path, Access access) {
  const bool readOnly = access == Access::ReadOnly;
  switch (failure) {
    case SqlDatabase::kFailureBusy: return OpenError::Locked;
    case SqlDatabase::kFailureCorrupt: return OpenError::Damaged;
    case SqlDatabase::kFailureCantOpen:
    case SqlDatabase::kFailureReadOnly:
      if (readOnly && hasJournal(path)) return OpenError::NeedsRecovery;
      break;
    default: break;
  }
  return OpenError::NotAProject;
}

OpenError ProjectDatabase::openFile(const std::string& path, Access access) {
  closeProject();
  const bool readOnly = access == Access::ReadOnly;
  if (const OpenError e = checkProjectPath(path, access); e != OpenError::None) return e;
  const auto refuse = [this](OpenError e) {
    db_.close();
    return e;
  };
  if (!db_.open(path, key_, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite))
    return openFailureError(db_.openFailure(), path, access);
  if (!schema::looksLikeProject(db_)) {
    const int code = db_.errorCode();
    if (code == SqlDatabase::kFailureBusy) return refuse(OpenError::Locked);
    if (code == SqlDatabase::kFailureCorrupt) return refuse(OpenError::Damaged);
    return refuse(OpenError::NotAProject);
  }
  switch (pageCheck()) {
    case PageCheck::Whole: break;
    case PageCheck::Busy: return refuse(OpenError::Locked);
    case PageCheck::Damaged: return refuse(OpenError::Damaged);
  }
  if (!readOnly) {
    // Another program's write lock does not go away by waiting: say so at once.
    db_.setBusyTimeout(0);
    const bool locked = !beginSession();
    db_.setBusyTimeout(SqlDatabase::kBusyTimeoutMs);
    if (locked) return refuse(OpenError::Locked);
    // Left by a write of this program that was killed; none is running now.
    removeStaleTemporaryFiles(folderOf(path));
  }
  if (!rememberFile(path)) return refuse(OpenError::NotAFile);
  path_ = path;
  open_ = true;
  unrecorded_ = false;
  followHistory();
  holeSetChanged_ = true;
  holeSetReread_ = true;
  return OpenError::None;
}

ProjectDatabase::PageCheck ProjectDatabase::pageCheck() {
  // Reads every page of every table and index; with the cipher's page check a flipped,
  // zeroed, swapped or missing page fails here, and so does an index that disagrees with
  // its table.
  bool read = false;
  const std::string verdict = db_.scalarText(schema::kWholeFileCheck, {}, &read);
  if (read && verdict == "ok") return PageCheck::Whole;
  if (db_.errorCode() == SqlDatabase::kFailureBusy) return PageCheck::Busy;
  return PageCheck::Damaged;
}

std::string ProjectDatabase::openErrorReason(OpenError e) {
  switch (e) {
    case OpenError::None: return {};
    case OpenError::Missing: return "文件不存在";
    case OpenError::NotAFile: return "不是普通文件";
    case OpenError::Unreadable: return "没有读写该文件的权限";
    case OpenError::NotAProject: return "文件不是钻芯数据文件，或密钥不符";
    case OpenError::Locked: return "工程文件正被其他程序使用";
    case OpenError::Damaged: return "工程文件已损坏";
    case OpenError::PathTooLong: return "文件路径太长";
    case OpenError::NeedsRecovery: return "工程文件上次保存时被中断，须先在程序中打开一次";
  }
  return {};
}

std::string ProjectDatabase::openErrorText(OpenError e, const std::string& path) {
  switch (e) {
    case OpenError::None: return {};
    case OpenError::Missing: return "文件不存在！ [" + path + "]";
    case OpenError::NotAFile: return "不是工程文件，无法打开！ [" + path + "]";
    case OpenError::Unreadable: return "没有读写该文件的权限，无法打开！ [" + path + "]";
    case OpenError::NotAProject:
      return "无法打开工程：文件不是钻芯数据文件，或已损坏！ [" + path + "]";
    case OpenError::Locked:
      return "工程文件正被其他程序使用，无法打开！ [" + path + "]";
    case OpenError::Damaged: return "工程文件已损坏，无法打开！ [" + path + "]";
    case OpenError::PathTooLong: return "文件路径太长，无法打开！ [" + path + "]";
    case OpenError::NeedsRecovery:
      return "工程文件上次保存时被中断，须先在程序中打开一次，由程序恢复后才能只读打开！ [" +
             path + "]";
  }
  return {};
}

bool ProjectDatabase::createFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return false;
  {
    // Made on a connection of its own, so that a failure leaves the open project as it was.
    SqlDatabase fresh;
    if (!fresh.open(path, key_, OpenMode::CreateIfMissing)) {
      std::remove(path.c_str());
      return false;
    }
    // A kept template that cannot be read leaves the built-in settings; the user is told.
    std::optional<SettingValues> defaults = readSettingsDefaults(settingsDefaultsFile_);
    if (!defaults) {
      prompt_.warn("新工程设置模板无法读取，新工程使用默认设置。 [" + settingsDefaultsFile_ + "]");
      defaults = SettingValues{};
    }
    // The tables come into the file together or not at all.
    bool ok = fresh.beginTransaction();
    ok = ok && schema::createProjectSchema(fresh, *defaults);
    ok = ok && fresh.commitTransaction();
    fresh.close();
    if (!ok) {
      std::remove(path.c_str());
      return false;
    }
  }
  closeProject();
  if (!db_.open(path, key_, OpenMode::ReadWrite)) return false;
  // As an open does: a file that is not the one just made is not taken for it.
  if (!rememberFile(path)) {
    db_.close();
    return false;
  }
  path_ = path;
  open_ = true;
  unrecorded_ = false;
  followHistory();
  holeSetChanged_ = true;
  holeSetReread_ = true;
  return true;
}

bool ProjectDatabase::beginSession() {
  // Outside the session's transaction, so that no rollback can take the triggers away.
  // Without them the project works as before, only without undo.
  history_.attach();
  // IMMEDIATE: the write lock is ours from the start, so a second program cannot write
  // into the project while it is open here (and is refused when it tries to open it).
  if (!db_.beginImmediateTransaction()) return false;
  sessionBegun_ = true;
  // Inside the session, so they reach the file with the user's next save. Without them
  // (a file another program made, written to by no one since) reads are only slower.
  static_cast<void>(schema::createLookupIndexes(db_));
  return true;
}

bool ProjectDatabase::save() {
  if (!open_) return false;
  if (db_.readOnly()) return false;
  const auto replaced = [this] {
    prompt_.error(lifecycle_text::kReplaced + path_);
    return false;
  };
  // Committed, the changes would go into a file the path no longer names, and be lost.
  if (fileReplaced()) return replaced();
  if (!db_.inTransaction()) {
    markSaved();
    return beginSession();
  }
  if (!db_.commitTransaction()) {
    const std::string why = db_.errorMessage();
    const bool stillOpen = db_.inTransaction();
    if (stillOpen && db_.errorCode() == SqlDatabase::kFailureBusy) {
      // Readers outlasted the wait. The changes stay in the session for the next save,
      // and the file stays readable meanwhile.
      if (!db_.releasePendingLock()) checkSession();
      prompt_.error(lifecycle_text::kBusySave);
      return false;
    }
    if (!stillOpen) {
      // The library rolled the session back: the project is as last saved, without steps.
      checkSession();
      static_cast<void>(beginSession());  // told below with the rest
    }
    prompt_.error(std::string("保存失败！") + (why.empty() ? "" : "（" + why + "）") +
                  (stillOpen ? "修改仍保留在程序中，请检查磁盘空间和文件权限后再保存。"
                             : "本次修改未能写入文件。"));
    return false;
  }
  writeFailureShown_ = false;
  if (!beginSession()) {
    prompt_.error("工程已保存，但无法继续锁定工程文件（" + db_.errorMessage() + "）。");
  }
  // Replaced while the save ran: what was written is only in this session's file now.
  if (fileReplaced()) return replaced();
  markSaved();
  return true;
}

bool ProjectDatabase::rememberFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || db_.fileHasMoved()) return false;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

bool ProjectDatabase::fileReplaced() const {
  if (!open_) return false;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_) return true;
  return db_.fileHasMoved();
}

bool ProjectDatabase::saveAs(const std::string& path) {
  if (!open_) return false;
  std::string why;
  const auto write = [&](const std::string& temporary) {
    SqlDatabase copy;
    if (!copy.open(temporary, key_, OpenMode::CreateIfMissing)) {
      why = copy.errorMessage();
      return false;
    }
    const bool copied = db_.copyContentsTo(copy, &why);
    return copy.close() && copied;
  };
  if (writeWholeFile(path, write, {.replace = true, .writerCreatesFile = true}) !=
      WholeFileStatus::Written) {
    prompt_.error("另存失败！" + (why.empty() ? std::string() : "（" + why + "）") + " [" + path + "]");
    return false;
  }
  // The work is in the new file: go on there.
  const OpenError e = openFile(path);
  if (e != OpenError::None) {
    prompt_.error("工程已另存为 [" + path + "]，但无法打开：" + openErrorReason(e));
    return false;
  }
  return true;
}

bool ProjectDatabase::discard() {
  if (!open_) return false;
  // A rollback the library refuses ends the transaction anyway when the file is closed.
  if (db_.inTransaction()) static_cast<void>(db_.rollbackTransaction());
  sessionBegun_ = false;
  unrecorded_ = false;
  history_.clear();
  // Holes added, renamed or deleted since the last save are undone with the rest.
  holeSetChanged_ = true;
  holeSetReread_ = true;
  return db_.readOnly() || beginSession();
}

void ProjectDatabase::closeProject() {
  history_.detach();
  if (db_.isOpen()) {
    if (db_.inTransaction()) static_cast<void>(db_.rollbackTransaction());  // closed next
    db_.close();
  }
  open_ = false;
  sessionBegun_ = false;
  unrecorded_ = false;
  followHistory();
  writeFailureShown_ = false;
  path_.clear();
}

EditScope::EditScope(ProjectDatabase& project, const std::string& stepName)
    : project_(project), savepoint_(project.db_) {
  project_.history_.beginStep(stepName);
  logMark_ = project_.history_.mark();
  outermost_ = project_.editDepth_ == 0;
  if (outermost_) {
    project_.editFailed_ = false;
    project_.editError_.clear();
    wroteBefore_ = project_.unrecorded_;
  }
  ++project_.editDepth_;
  if (!savepoint_.active()) {
    project_.editFailed_ = true;
    if (project_.editError_.empty()) project_.editError_ = project_.db_.errorMessage();
  }
}

EditScope::~EditScope() {
  if (done_) return;
  finish(false);
  if (outermost_) {
    project_.editFailed_ = false;
    project_.editError_.clear();
  }
}

bool EditScope::ok() const { return !project_.editFailed_; }

void EditScope::fail(const std::string& why) {
  if (!project_.editFailed_) {
    project_.editFailed_ = true;
    project_.editError_ = why;
  }
}

bool EditScope::commit() {
  if (done_) return false;
  finish(ok());
  const bool keep = ok();
  if (!outermost_) return keep;
  project_.reportWrite(keep);
  project_.editFailed_ = false;
  project_.editError_.clear();
  return keep;
}

void EditScope::finish(bool keep) {
  done_ = true;
  --project_.editDepth_;
  bool kept = false;
  if (keep) {
    kept = savepoint_.release();
    if (!kept) {
      project_.editFailed_ = true;
      if (project_.editError_.empty()) project_.editError_ = project_.db_.errorMessage();
    }
  } else {
    savepoint_.rollback();
    // Given up from inside: the outer edit cannot keep half of it.
    if (!outermost_ && !project_.editFailed_) project_.editFailed_ = true;
  }
  // Nothing of a rolled-back edit is in the file, so nothing of it is in the step.
  if (!kept) project_.history_.dropSince(logMark_);
  project_.history_.endStep();
  if (outermost_ && !kept) {
    // Nothing of a rolled-back edit reached the file: the flag is what it was before.
    project_.unrecorded_ = wroteBefore_;
    project_.followHistory();
    project_.checkSession();
  }
}

UndoStep::UndoStep(ProjectDatabase& project, const std::string& name) : project_(project) {
  project_.history_.beginStep(name);
}

UndoStep::~UndoStep() { project_.history_.endStep(); }

void UndoStep::rename(const std::string& name) { project_.history_.renameStep(name); }

BaselineWrites::BaselineWrites(ProjectDatabase& project) : project_(project) {
  project_.history_.beginBaseline();
}

BaselineWrites::~BaselineWrites() { project_.history_.endBaseline(); }

}  // namespace corvane
