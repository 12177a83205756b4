#pragma once
// The life of the open project as a whole: start-up, new, open, save, backup, exit. The
// questions go through the prompt; what the windows must do in between goes through
// LifecycleView, which the main window implements (and tests fake).
#include <functional>
#include <string>
#include <vector>

#include "store/project_database.h"

namespace corvane {

class LifecycleView {
 public:
  virtual ~LifecycleView() = default;
  // Hide the list views and show the log page.
  virtual void switchToChartView() {}
  // Forget the hole shown on the log.
  virtual void clearCurrentHole() {}
  virtual void drawEmptyPage() {}
  virtual void setProjectCommandsEnabled(bool enabled) {}
  virtual void setCaption(const std::string& caption) {}
  // The modal window in which the user enters the first hole of a new project.
  virtual void addFirstHole() {}
  // The list from which the user picks the hole to show after opening a project.
  virtual void showHoleSelection() {}
  // Lets an edit box that is being typed in write its value (focus moves away).
  virtual void commitPendingEdit() {}
  // The unsaved changes were rolled back: what shows must be read again from the file.
  virtual void reloadAfterDiscard() {}
  // A project was opened or created at this path (kept in the recent lists).
  virtual void projectOpened(const std::string& path) {}
};

// What came of picking a project from the list of recent ones.
enum class RecentOpen { Opened, Gone, NotOpened };

class ProjectLifecycle {
 public:
  ProjectLifecycle(ProjectDatabase& project, LifecycleView& view);

  // After the main window exists: remembers the working folder, shows the empty page with
  // the project commands disabled, and opens the first command-line argument.
  void startUp(const std::vector<std::string>& arguments, const std::string& workingFolder);
  // "新建工程": asks about unsaved changes, then for the file, then creates it.
  bool newProject();
  bool newProjectAt(const std::string& path);
  // "打开工程": asks about unsaved changes, then for the file.
  bool openProjectFromMenu();
  bool openProject(const std::string& path);
  // A project picked from the list of recent ones: a file that is gone is reported and
  // nothing else happens (the open project stays, no question is asked); otherwise as
  // "打开工程" with the file already chosen.
  RecentOpen openRecentProject(const std::string& path);
  // False, after telling the user, when the recent project's file is gone.
  bool recentProjectPresent(const std::string& path);
  // "保存". When another program has put another file in the project's place, nothing is
  // written there: the user is told so, the changes stay, and a new file is offered to
  // keep them in.
  bool save();
  // "备份"
  bool backup();
  bool backupTo(const std::string& target);
  // "退出" or closing the window: true when the program may end.
  bool exit();

  std::string caption() const;

 private:
  // Asks "数据已改变，是否保存？" when needed; false when the user cancelled or a save failed.
  bool settleChanges(bool discardOnNo);
  void enableCommands();
  // The project is gone (given up, and the next one did not open): nothing of it shows.
  void showNoProject();
  // The project's file was replaced: offers to keep the work in a new file.
  bool saveReplacedProject();

  ProjectDatabase& project_;
  LifecycleView& view_;
};

}  // namespace corvane
