#pragma once
// The main window "Corvane": menu bar, toolbar GJT, status bar ZTT1 and the chart view.
// It owns the program-wide objects (the open project, the page on show, clickY) and
// hands them to the code that needs them; the rules live in that code.
#include <QMainWindow>

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "chart/chart_export.h"
#include "gui/records/record_editor_context.h"
#include "gui/report/pile_grouping_window.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "app/core/project_lifecycle.h"
#include "ui/qt_image_codec.h"

class QLabel;
class QMdiArea;
class QStackedWidget;

namespace corvane {

class ChartArea;
class DataListView;
class HeaderBox;
class HoleNavigator;
class MessageBoxPrompt;
class PatternLibrary;
class RecentProjectsMenu;
class ReportWindows;
struct ChartPage;
class HoleOrder;
struct CurrentHole;

class MainWindow : public QMainWindow, public LifecycleView {
  Q_OBJECT
 public:
  // prompt answers every question and message; nullptr: message boxes over this window.
  explicit MainWindow(Prompt* prompt = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // After the window exists: size and place it, show the empty page with the project
  // commands disabled, and open the first argument as a project.
  void startUp(const std::vector<std::string>& arguments);

  ProjectSession& session() { return session_; }
  ProjectDatabase& project() { return project_; }
  ProjectLifecycle& lifecycle() { return lifecycle_; }
  CommandMap& commands() { return *commands_; }
  ChartArea* chartArea() const { return chart_; }
  QLabel* statusPart(int i) const { return statusParts_[i]; }
  bool chartViewShown() const { return chartViewShown_; }
  // The page position of the last right click or double click on the page.
  double clickY() const { return clickY_; }
  int currentPage() const;
  CurrentHole& currentHole() { return current_; }
  HoleOrder& holeOrder() { return order_; }
  PatternLibrary* patternLibrary() const { return patterns_.get(); }
  // Previous, next and other hole, the hole selection dialog and the hole list window.
  HoleNavigator& navigator() { return *navigator_; }
  // The child-window area of the list views.
  QMdiArea* childArea() const { return childArea_; }
  // The trees and lists of "数据列表".
  DataListView* dataListView() const { return dataView_; }
  // Redraws the current hole's current page and fills the header boxes from it.
  void redrawChart();
  // Shows a hole from its first page.
  void showHole(std::int64_t rowId);
  // The overview, construction data and conclusions windows.
  ReportWindows& reportWindows() { return *reports_; }
  // "自定义结论" is enabled exactly when the setting 结论 is "1"; called at every opening of
  // a project and after the settings window.
  void applyConclusionMode();
  // The window "钻孔整合", opened (or brought up) on demand.
  PileGroupingWindow* openPileGrouping();
  PileGroupingWindow* pileGrouping() const { return pileGrouping_; }
  // "抗压强度": the strength statistics over the chart.
  void showStrengthStatistics();
  // Where the help page is looked for; empty when it is not installed.
  static QString helpPagePath();

  // LifecycleView
  void switchToChartView() override;
  void clearCurrentHole() override;
  void drawEmptyPage() override;
  void setProjectCommandsEnabled(bool enabled) override;
  void setCaption(const std::string& caption) override;
  void addFirstHole() override;
  void showHoleSelection() override;
  void commitPendingEdit() override;
  void reloadAfterDiscard() override;
  void projectOpened(const std::string& path) override;

  // "最近打开的工程" under 文件.
  RecentProjectsMenu& recentProjects() { return *recent_; }
  // Opens a project picked from the recent ones, as "打开工程" would.
  void openRecentProject(const std::string& path);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // What the record editors are opened with: the hole on show and the last pick on it.
  RecordEditorContext editorContext();
  void connectCommands();
  // Writes the header box being typed in, leaving the focus where it is.
  void commitTypedBox();
  void runAddHole();
  void runDeleteHole();
  void runImportHoles();
  void applyScaleBox();
  void showHelp();
  void showAbout();
  // "柱状图样式" and toolbar 19: the settings window "设置".
  void openSettings();
  // "打印": the print window over this one.
  // The print window; with pdf, the PDF file is chosen in place of a printer.
  void openPrintWindow(bool pdf = false);
  // 文件 › 导出 › SVG, PNG, DXF: every page of every hole into a folder.
  void exportPages(const std::string& formatName, const std::string& extension,
                   const PageWriter& writer);
  void chartView();
  // Closes "钻孔整合" before the project changes; false when the user kept it open.
  bool closePileGrouping();
  // "数据列表": the trees and the list windows in place of the chart.
  void showDataListView();
  // "数据检索": layer numbers of samples and tests and page counts of every hole.
  void dataRetrieval();
  // "撤销" / "重做": the last step taken back or made again, then shown where it was made.
  void runUndo(bool redo);
  // Undo and redo, shared with the report windows so that their keys work there too.
  QList<QAction*> undoActions() const;
  // False, after telling the user, while a report window holds edits not yet saved.
  bool editorsSettled(bool redo);
  // After an undo or redo: the hole and page of the step on the log, and every open list
  // and report window read again.
  void showStep(const EditPlace& place);
  // The undo and redo items follow the stack.
  void showUndoSteps();
  void onPicked(QPointF pagePosition, QPoint globalPosition);
  void onHeaderBoxLeft(HeaderBox* box);
  void zoomBy(int steps);
  void layoutStatusBar();
  // Once the window manager's frame is known: the whole frame inside the work area.
  void fitFrameToWorkArea();
  void fillHeaderBoxes(const ChartPage& page);

  std::unique_ptr<MessageBoxPrompt> ownPrompt_;
  Prompt& prompt_;
  // The open project; the names below are its parts, for this window's own use.
  ProjectSession session_;
  ProjectDatabase& project_;
  CurrentHole& current_;
  HoleOrder& order_;
  ProjectLifecycle lifecycle_;
  CommandMap* commands_ = nullptr;
  QStackedWidget* views_ = nullptr;
  ChartArea* chart_ = nullptr;
  QMdiArea* childArea_ = nullptr;
  DataListView* dataView_ = nullptr;
  HoleNavigator* navigator_ = nullptr;
  ReportWindows* reports_ = nullptr;
  RecentProjectsMenu* recent_ = nullptr;
  QPointer<PileGroupingWindow> pileGrouping_;
  QLabel* statusParts_[3] = {};
  bool chartViewShown_ = true;
  bool fitFramePending_ = false;
  double clickY_ = 0;
  std::unique_ptr<PatternLibrary> patterns_;
  QtImageCodec codec_;
};

}  // namespace corvane
