#pragma once
// The report data windows of the open project: the overview form and the two list windows
// (each opened once and brought forward when asked for again), and the editor they open.
// Before the project is saved, changed or left they are closed through their own close
// path, so an edit is never written into another project or lost without the question.
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

#include "gui/report/overview_window.h"
#include "gui/report/report_list_window.h"
#include "report/report_tables.h"

class QAction;
class QWidget;

namespace corvane {

class ProjectDatabase;

class ReportWindows : public QObject {
  Q_OBJECT
 public:
  ReportWindows(ProjectDatabase& project, QWidget* parent);

  // "工程概况"
  void openOverview();
  // "施工资料" / "自定义结论": the list when the table has rows, else the editor adding one.
  void runCommand(ReportTable table);
  // The editor over the list window (index: its row to change) or over the main window.
  void openEditor(ReportTable table, std::optional<int> listIndex);

  OverviewWindow* overview() const { return overview_; }
  ReportListWindow* list(ReportTable table) const;
  // Closes every window; false when one refused (the user cancelled its save question).
  bool closeAll();
  // The open windows read their tables again (after an undo or redo). The overview keeps
  // what is typed in it when it holds unsaved edits.
  void reload();
  // Actions that work in these windows as in the main window (undo and redo): added to
  // each window as it opens.
  void setSharedActions(QList<QAction*> actions) { sharedActions_ = std::move(actions); }

 private:
  ProjectDatabase& project_;
  QWidget* parent_;
  QPointer<OverviewWindow> overview_;
  QPointer<ReportListWindow> lists_[2];
  QList<QAction*> sharedActions_;
};

}  // namespace corvane
