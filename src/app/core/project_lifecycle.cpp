#include "app/core/project_lifecycle.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "common/app_paths.h"

namespace corvane {

namespace {

FileRequest projectDialog(bool save, const std::string& name, const std::string& title,
                          const std::string& current) {
  FileRequest r;
  r.save = save;
  r.name = name;
  r.title = title;
  r.filter = kProjectFileFilter;
  r.defaultSuffix = save ? "gcs" : "";
  r.initialPath = current;
  return r;
}

}  // namespace

ProjectLifecycle::ProjectLifecycle(ProjectDatabase& project, LifecycleView& view)
    : project_(project), view_(view) {}

std::string ProjectLifecycle::caption() const {
  if (!project_.isOpen()) return project_.title();
  return project_.title() + " - ［" + project_.path() + "］";
}

void ProjectLifecycle::enableCommands() { view_.setProjectCommandsEnabled(true); }

void ProjectLifecycle::showNoProject() {
  view_.switchToChartView();
  view_.clearCurrentHole();
  view_.drawEmptyPage();
  view_.setProjectCommandsEnabled(false);
}

void ProjectLifecycle::startUp(const std::vector<std::string>& arguments,
                               const std::string& workingFolder) {
  view_.drawEmptyPage();
  view_.setProjectCommandsEnabled(false);
  project_.setStartupFolder(workingFolder);
  if (!arguments.empty() && !arguments.front().empty()) openProject(arguments.front());
}

bool ProjectLifecycle::newProject() {
  // The open project is given up for the new one: its changes are settled first.
  if (!settleChanges(true)) return false;
  auto path = project_.prompt().chooseFile(
      projectDialog(true, "工程", "新建工程", project_.path()));
  if (!path) return false;
  return newProjectAt(*path);
}

bool ProjectLifecycle::newProjectAt(const std::string& path) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    project_.prompt().error("无法创建文件！ [" + path + "]");
    return false;
  }
  // The file being replaced may be the open project itself: give that up first, so its
  // rollback cannot touch the new file.
  if (project_.isOpen() && exists && sameFile(path, project_.path())) project_.closeProject();
  if (exists && std::remove(path.c_str()) != 0) {
    project_.prompt().error("无法创建文件！ [" + path + "]");
    return false;
  }
  // createFile replaces the open project only once the new file exists.
  if (!project_.createFile(path)) {
    project_.prompt().error("无法创建文件！ [" + path + "]");
    if (!project_.isOpen()) showNoProject();
    view_.setCaption(caption());
    return false;
  }
  project_.markHoleSetChanged();
  view_.switchToChartView();
  view_.clearCurrentHole();
  view_.drawEmptyPage();
  view_.setCaption(caption());
  // The first hole is written before the session begins, as part of the new file.
  view_.addFirstHole();
  // Those writes went straight into the file: nothing is left unsaved yet.
  if (!project_.db().inTransaction()) project_.markSaved();
  enableCommands();
  if (!project_.beginSession()) {
    project_.prompt().error(ProjectDatabase::openErrorText(OpenError::Locked, path));
    project_.closeProject();
    showNoProject();
    view_.setCaption(caption());
    return false;
  }
  view_.projectOpened(path);
  return true;
}

bool ProjectLifecycle::openProject(const std::string& path) {
  const OpenError e = project_.openFile(path);
  if (e != OpenError::None) {
    project_.prompt().error(ProjectDatabase::openErrorText(e, path));
    // Opening gives the previous project up first, whether or not the new one opens.
    showNoProject();
    view_.setCaption(caption());
    return false;
  }
  view_.switchToChartView();
  view_.drawEmptyPage();
  enableCommands();
  view_.setCaption(caption());
  view_.projectOpened(path);
  view_.showHoleSelection();
  return true;
}

bool ProjectLifecycle::settleChanges(bool discardOnNo) {
  if (!project_.isOpen() || !project_.isChanged()) return true;
  const Answer a =
      project_.prompt().ask(lifecycle_text::kAskSave, Buttons::YesNoCancel, Icon::Question);
  if (a == Answer::Cancel) return false;
  if (a == Answer::Yes) return save();
  if (discardOnNo) {
    // A discard that cannot take the write lock again leaves the file as last saved and
    // only read: the project still goes on to what the user asked for.
    static_cast<void>(project_.discard());
    // The hole on show may hold values that are gone now, or be gone itself.
    view_.reloadAfterDiscard();
  }
  return true;
}

bool ProjectLifecycle::openProjectFromMenu() {
  if (!settleChanges(true)) return false;
  auto path = project_.prompt().chooseFile(
      projectDialog(false, "工程", "打开工程", project_.path()));
  if (!path) return false;
  if (project_.isOpen()) {
    project_.closeProject();
    view_.clearCurrentHole();
  }
  return openProject(*path);
}

bool ProjectLifecycle::recentProjectPresent(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return true;
  project_.prompt().warn("找不到工程文件 [" + path + "]，它可能已被移动、改名或删除。\n已从最近打开的工程中去掉。");
  return false;
}

RecentOpen ProjectLifecycle::openRecentProject(const std::string& path) {
  if (!recentProjectPresent(path)) return RecentOpen::Gone;
  if (!settleChanges(true)) return RecentOpen::NotOpened;
  if (project_.isOpen()) {
    project_.closeProject();
    view_.clearCurrentHole();
  }
  return openProject(path) ? RecentOpen::Opened : RecentOpen::NotOpened;
}

bool ProjectLifecycle::save() {
  if (!project_.isOpen()) return false;
  view_.commitPendingEdit();
  if (project_.fileReplaced()) return saveReplacedProject();
  if (project_.save()) return true;
  // Replaced while the save ran (told by the save).
  return project_.fileReplaced() && saveReplacedProject();
}

bool ProjectLifecycle::saveReplacedProject() {
  Prompt& prompt = project_.prompt();
  const std::string old = project_.path();
  if (prompt.ask(lifecycle_text::kReplaced + old + "\n" + lifecycle_text::kOfferSaveAs,
                 Buttons::YesNo, Icon::Warning) != Answer::Yes)
    return false;
  auto target = prompt.chooseFile(projectDialog(true, "LCGC", "另存工程", old));
  if (!target) return false;
  if (!project_.saveAs(*target)) {
    // Nothing of the work is lost: it is still in the session, or in the new file.
    if (!project_.isOpen()) showNoProject();
    view_.setCaption(caption());
    return false;
  }
  view_.setCaption(caption());
  view_.projectOpened(*target);
  return true;
}

bool ProjectLifecycle::backup() {
  auto target = project_.prompt().chooseFile(projectDialog(true, "DRDHK", "另存工程", {}));
  if (!target) return false;
  return backupTo(*target);
}

bool ProjectLifecycle::backupTo(const std::string& target) {
  if (!project_.isOpen()) return false;
  Prompt& prompt = project_.prompt();
  if (sameFile(target, project_.path())) {
    prompt.error("不能备份到当前打开的工程文件本身，请另选文件名。");
    return false;
  }
  // The copy is read from the path, which names another program's file now.
  if (project_.fileReplaced()) {
    prompt.error(lifecycle_text::kReplaced + project_.path() + "\n请先保存，把工程另存为新的文件。");
    return false;
  }
  if (project_.isChanged()) {
    const Answer a =
        prompt.ask(lifecycle_text::kAskSaveBeforeBackup, Buttons::YesNoCancel, Icon::Question);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes && !save()) return false;
    // No: the copy is made of the file as last saved.
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || std::remove(target.c_str()) != 0) {
      prompt.error("备份失败！无法写入文件 [" + target + "]");
      return false;
    }
  }
  // The copy is read from the file through a connection of its own, which sees exactly
  // the last saved state whether or not this session holds unsaved changes.
  SqlDatabase source;
  if (!source.open(project_.path(), project_.key(), OpenMode::ReadOnly)) {
    prompt.error(lifecycle_text::kBackupInitFailed);
    return false;
  }
  SqlDatabase copy;
  if (!copy.open(target, project_.key(), OpenMode::CreateIfMissing)) {
    std::remove(target.c_str());
    prompt.error("备份失败！无法创建文件 [" + target + "]");
    return false;
  }
  std::string why;
  const bool ok = source.backupTo(copy, &why);
  copy.close();
  source.close();
  if (!ok) {
    std::remove(target.c_str());
    prompt.error("备份失败！" + (why.empty() ? std::string() : "（" + why + "）") + " [" + target + "]");
    return false;
  }
  return true;
}

bool ProjectLifecycle::exit() {
  if (!settleChanges(false)) return false;
  project_.closeProject();
  return true;
}

}  // namespace corvane
