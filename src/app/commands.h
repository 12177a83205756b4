#pragma once
// The command map of the main window: one QAction per command, shared by the menu bar,
// the toolbar, the pop-up menus and the keyboard, and the one place that decides which
// commands are enabled.
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace corvane {

enum class Command {
  NewProject, OpenProject, ImportHoles, Save, Backup, Print, Exit,
  // 文件 › 导出: the printed sheets as PDF, every page as SVG, PNG or DXF files
  ExportPdf, ExportSvg, ExportPng, ExportDxf,
  AddHole, AddLayer, AddSample, AddTest,
  EditLayers, EditSamples, EditTests,
  DeleteHole,
  PreviousHole, NextHole, OtherHole,
  DataRetrieval, HoleGrouping,
  ChartView, HoleList, DataList,
  ChartStyle, Patterns,
  ProjectOverview, ConstructionData, CustomConclusions, Proofreading, Strength, WrittenReport,
  Help, About,
  // toolbar 19: the settings window, as the menu item "柱状图样式"
  Settings,
  // toolbar 13: renumber the hole order, then the chart view
  RefreshChartView,
  // 柱状图 › 撤销 / 重做, with the step's name; also toolbar buttons beside 备份
  Undo, Redo,
  // pop-up "改分层"
  LayerInsert, LayerEdit, LayerDelete,
  // pop-up "改取样标贯"
  SampleInsert, SampleEdit, SampleDelete, TestInsert, TestEdit, TestDelete,
  // keyboard only
  PreviousPage, NextPage, ZoomIn, ZoomOut, ZoomReset,
};

class CommandMap : public QObject {
  Q_OBJECT
 public:
  static constexpr int kToolbarPositions = 22;

  explicit CommandMap(QMainWindow* window);

  QAction* action(Command c) const { return actions_.at(c); }
  // The toolbar button at a position; nullptr where the toolbar has a gap.
  QAction* toolbarAction(int position) const;
  QToolBar* toolbar() const { return toolbar_; }
  QMenu* menu(const QString& title) const;
  QMenu* layerMenu() const { return layerMenu_; }
  QMenu* sampleMenu() const { return sampleMenu_; }
  // "最近打开的工程" under 文件.
  QMenu* recentMenu() const { return recentMenu_; }

  // A command runs this when triggered; a command without one stays disabled.
  void setHandler(Command c, std::function<void()> handler);
  bool hasHandler(Command c) const { return handlers_.count(c) > 0; }
  void setProjectOpen(bool open);
  bool projectOpen() const { return projectOpen_; }
  // The setting 结论 is "1": conclusions are written by hand.
  void setCustomConclusions(bool on);
  // The names of the steps undo and redo would take ("删除钻孔 ZK2"); empty when there is
  // none. The items read "撤销 <step>" and "重做 <step>" and are enabled only with a step.
  void setUndoSteps(const QString& undoStep, const QString& redoStep);

  // Applies the enabling rules to every action and menu.
  void refresh();

 private:
  QAction* make(Command c, const char* text, bool needsProject);
  bool enabled(Command c) const;

  QMainWindow* window_;
  std::map<Command, QAction*> actions_;
  std::map<Command, bool> needsProject_;
  std::map<Command, std::function<void()>> handlers_;
  std::array<QAction*, kToolbarPositions> toolbarActions_{};
  QToolBar* toolbar_ = nullptr;
  QMenu* chartMenu_ = nullptr;
  QMenu* reportMenu_ = nullptr;
  QMenu* importMenu_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* layerMenu_ = nullptr;
  QMenu* sampleMenu_ = nullptr;
  std::vector<QMenu*> menus_;
  bool projectOpen_ = false;
  bool customConclusions_ = false;
  QString undoStep_;
  QString redoStep_;
};

}  // namespace corvane
