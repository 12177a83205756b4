/*
 * Keeps one overview window and one list window per report table in QPointer fields, so a deleted
 * window reads as null and is made again on the next request. runCommand chooses between the list
 * and an editor that adds a row. openEditor runs the editor modally over the list or the main
 * window, and when rows were imported it calls runCommand again so the list appears.
 */
#include "gui/report/report_windows.h"

#include <QWidget>

#include "gui/report/report_editor.h"
#include "store/project_database.h"
#include "ui/window_placement.h"

namespace corvane {

namespace {

// The index into lists_: 0 for construction data, 1 for conclusions.
int slot(ReportTable table) { return table == ReportTable::Construction ? 0 : 1; }

void bringForward(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

ReportWindows::ReportWindows(ProjectDatabase& project, QWidget* parent)
    : QObject(parent), project_(project), parent_(parent) {}

ReportListWindow* ReportWindows::list(ReportTable table) const { return lists_[slot(table)]; }

void ReportWindows::openOverview() {
  if (!project_.isOpen()) return;
  if (!overview_) {
    overview_ = new OverviewWindow(project_, parent_);
    overview_->addActions(sharedActions_);
    centreOver(overview_, parent_);
  }
  bringForward(overview_);
}

void ReportWindows::runCommand(ReportTable table) {
  if (!project_.isOpen()) return;
  // For an empty table no list window is made; the editor opens to add the first row.
  if (!tableHasRows(project_, table)) {
    openEditor(table, std::nullopt);
    return;
  }
  QPointer<ReportListWindow>& list = lists_[slot(table)];
  if (!list) {
    list = new ReportListWindow(project_, table,
                                ReportListHooks{[this, table](std::optional<int> index) {
                                  openEditor(table, index);
                                }},
                                parent_);
    list->addActions(sharedActions_);
    centreOver(list, parent_);
  } else {
    // An existing list window is refilled rather than made again.
    list->fill();
  }
  bringForward(list);
}

void ReportWindows::openEditor(ReportTable table, std::optional<int> listIndex) {
  QPointer<ReportListWindow> list = lists_[slot(table)];
  ReportEditorHooks hooks;
  // The hooks hold a QPointer copy, so they see null if the list window is deleted while the
  // editor is open.
  hooks.listRows = [list]() -> const std::vector<ReportRow>* {
    return list ? &list->rows() : nullptr;
  };
  hooks.refreshList = [list] {
    if (list) list->fill();
  };
  QWidget* over = list ? static_cast<QWidget*>(list) : parent_;
  ReportEditor editor(project_, table, listIndex, std::move(hooks), over);
  editor.exec();
  // The table now has rows, so runCommand opens or refills the list.
  if (editor.importedRows()) runCommand(table);
}

void ReportWindows::reload() {
  if (overview_ && !overview_->hasUnsavedEdits()) overview_->load();
  for (auto& list : lists_)
    if (list) list->fill();
}

bool ReportWindows::closeAll() {
  if (overview_) {
    // If the overview refuses to close, the lists stay open and the caller gets false.
    if (!overview_->close()) return false;
    // Deleted later by the event loop; from now on it is gone.
    overview_ = nullptr;
  }
  for (auto& list : lists_) {
    if (list) list->close();
    // Each list pointer is cleared whether or not its window was open.
    list = nullptr;
  }
  return true;
}

}  // namespace corvane
