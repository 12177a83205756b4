#pragma once
// The main window's moving between holes: "上一孔", "下一孔", "另一孔" with the dialog
// "请选择钻芯孔", and the hole list window "钻孔列表" in the child-window area. The main
// window owns the current hole, the order and the page on show; this hands them to the
// rules and windows and asks the main window to redraw or change views.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "exchange/hole_selection.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace corvane {

class HoleListView;
class HoleSelectionDialog;
class SqlDatabase;
class ProjectSession;

struct NavigatorHooks {
  // Draws the current page of the current hole.
  std::function<void()> redraw;
  // Back to the chart view; the main window closes the list windows on the way.
  std::function<void()> showChartView;
  std::function<bool()> chartViewShown;
  // Hides the chart view and shows the child-window area.
  std::function<void()> showChildArea;
  // The caption with the project's file name.
  std::function<void()> refreshCaption;
};

class HoleNavigator : public QObject {
  Q_OBJECT
 public:
  HoleNavigator(ProjectSession& session, QWidget* window, QMdiArea* childArea, NavigatorHooks hooks);
  ~HoleNavigator() override;

  // "上一孔" / "下一孔": only in the chart view; the chart is redrawn in every case.
  void previousHole();
  void nextHole();
  // "另一孔": the chart view, then the dialog in the go-to mode.
  void otherHole();
  // Opens the dialog in the mode; a dialog already open is closed first, so there is one
  // at a time.
  void showHoleSelection(SelectionMode mode = SelectionMode::GoTo);
  // The dialog in the import mode over the holes of another project, modal: returns when
  // it closed. "确 定" hands the chosen rows to import while the dialog is still open.
  void chooseHolesToImport(SqlDatabase& source,
                           std::function<void(const std::vector<SelectionRow>&)> import);
  // Closes the dialog (the project it lists is going away).
  void closeHoleSelection();
  // "钻孔列表": the child window with the list, filled.
  void openHoleList();
  // Closes the hole list windows (when the chart view comes back).
  void closeHoleLists();

  std::vector<PrintHole>& printHoles() { return printHoles_; }
  HoleSelectionDialog* selectionDialog() const;
  HoleListView* holeList() const;

 protected:
  // A hole list window closed by the user brings the chart view back.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void goTo(std::int64_t id, int position);

  ProjectSession& session_;
  QWidget* window_;
  QMdiArea* childArea_;
  NavigatorHooks hooks_;
  std::vector<PrintHole> printHoles_;
  QPointer<HoleSelectionDialog> dialog_;
  bool closingLists_ = false;
};

}  // namespace corvane
