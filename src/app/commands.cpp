/*
 * Builds one QAction per Command and places each in the menu bar, the two pop-up menus, the
 * toolbar or the window's own action list, so every route to a command shares one enabled state. A
 * triggered action looks up its handler in handlers_ when it fires, so handlers can be set or
 * removed after construction. Whether an action is enabled depends on the registered handlers,
 * projectOpen_, customConclusions_ and the undo and redo step names. Every setter ends with
 * refresh, which reapplies all rules at once. Until setHandler is called, every action is
 * disabled.
 */
#include "app/commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <optional>
#include <tuple>

#include "app/toolbar_icons.h"

namespace corvane {

namespace {

// Every visible label passes through this helper, so the literals are decoded as UTF-8.
QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The action is parented to the window, which owns it. Calling make again for the same command
// would replace its map entries. The tool tip starts as the bare text; the constructor appends
// shortcuts to it later.
QAction* CommandMap::make(Command c, const char* text, bool needsProject) {
  auto* a = new QAction(u(text), window_);
  a->setToolTip(a->text());
  actions_[c] = a;
  needsProject_[c] = needsProject;
  // The handler is looked up when the action fires, not captured here. A handler set later
  // therefore runs, and with no handler the trigger does nothing.
  connect(a, &QAction::triggered, this, [this, c] {
    auto it = handlers_.find(c);
    if (it != handlers_.end() && it->second) it->second();
  });
  return a;
}

CommandMap::CommandMap(QMainWindow* window) : QObject(window), window_(window) {
  QMenuBar* bar = window->menuBar();
  // A null parent puts the menu on the menu bar. Every menu made here is kept in menus_, which is
  // what menu() searches.
  auto addMenu = [&](QMenu* parent, const char* title) {
    QMenu* m = parent ? parent->addMenu(u(title)) : bar->addMenu(u(title));
    menus_.push_back(m);
    return m;
  };

  QMenu* file = addMenu(nullptr, "文件(&F)");
  file->addAction(make(Command::NewProject, "新建工程", false));
  file->addAction(make(Command::OpenProject, "打开工程", false));
  // Filled by the main window from the projects opened last.
  recentMenu_ = addMenu(file, "最近打开的工程");
  recentMenu_->setObjectName(QStringLiteral("recentProjects"));
  importMenu_ = addMenu(file, "导入数据");
  importMenu_->addAction(make(Command::ImportHoles, "钻孔柱状图", true));
  file->addAction(make(Command::Save, "保存", true));
  file->addAction(make(Command::Backup, "备份", true));
  file->addSeparator();
  file->addAction(make(Command::Print, "打印", true));
  exportMenu_ = addMenu(file, "导出");
  exportMenu_->addAction(make(Command::ExportPdf, "PDF", true));
  exportMenu_->addAction(make(Command::ExportSvg, "SVG", true));
  exportMenu_->addAction(make(Command::ExportPng, "PNG", true));
  exportMenu_->addAction(make(Command::ExportDxf, "DXF", true));
  file->addSeparator();
  file->addAction(make(Command::Exit, "退出", false));

  chartMenu_ = addMenu(nullptr, "柱状图&D)");
  chartMenu_->addAction(make(Command::Undo, "撤销", true));
  chartMenu_->addAction(make(Command::Redo, "重做", true));
  chartMenu_->addSeparator();
  QMenu* add = addMenu(chartMenu_, "增加");
  add->addAction(make(Command::AddHole, "新孔", true));
  add->addAction(make(Command::AddLayer, "新层", true));
  add->addAction(make(Command::AddSample, "新样", true));
  add->addAction(make(Command::AddTest, "新标贯", true));
  QMenu* edit = addMenu(chartMenu_, "编辑");
  edit->addAction(make(Command::EditLayers, "分层", true));
  edit->addAction(make(Command::EditSamples, "取样", true));
  edit->addAction(make(Command::EditTests, "标贯", true));
  QMenu* del = addMenu(chartMenu_, "删除");
  del->addAction(make(Command::DeleteHole, "删除当前孔", true));
  QMenu* look = addMenu(chartMenu_, "查看");
  look->addAction(make(Command::PreviousHole, "上一孔", true));
  look->addAction(make(Command::NextHole, "下一孔", true));
  look->addAction(make(Command::OtherHole, "另一孔", true));
  chartMenu_->addSeparator();
  chartMenu_->addAction(make(Command::DataRetrieval, "数据检索", true));
  chartMenu_->addAction(make(Command::HoleGrouping, "钻孔整合", true));
  chartMenu_->addSeparator();
  chartMenu_->addAction(make(Command::ChartView, "编辑预览", true));
  chartMenu_->addAction(make(Command::HoleList, "钻孔列表", true));
  chartMenu_->addAction(make(Command::DataList, "数据列表", true));

  QMenu* settings = addMenu(nullptr, "设置(&S)");
  settings->addAction(make(Command::ChartStyle, "柱状图样式", true));
  settings->addAction(make(Command::Patterns, "岩土花纹", false));

  reportMenu_ = addMenu(nullptr, "成果报告(&R)");
  QMenu* sources = addMenu(reportMenu_, "原始资料");
  sources->addAction(make(Command::ProjectOverview, "工程概况", true));
  sources->addAction(make(Command::ConstructionData, "施工资料", true));
  sources->addAction(make(Command::CustomConclusions, "自定义结论", true));
  sources->addSeparator();
  sources->addAction(make(Command::Proofreading, "资料校对", true));
  reportMenu_->addSeparator();
  reportMenu_->addAction(make(Command::Strength, "抗压强度", true));
  reportMenu_->addAction(make(Command::WrittenReport, "生成文字报告…", true));

  QMenu* help = addMenu(nullptr, "帮助(&H)");
  help->addAction(make(Command::Help, "使用帮助", false));
  help->addSeparator();
  help->addAction(make(Command::About, "关于", false));

  // Pop-up menus of the page.
  layerMenu_ = new QMenu(u("改分层"), window);
  layerMenu_->addAction(make(Command::LayerInsert, "添加/插入分层", true));
  layerMenu_->addAction(make(Command::LayerEdit, "编辑分层数据", true));
  layerMenu_->addAction(make(Command::LayerDelete, "删除分层数据", true));
  // Both pop-ups are made with new QMenu rather than addMenu, so they are not in menus_; menu()
  // never returns them, and they are reached through layerMenu() and sampleMenu().
  sampleMenu_ = new QMenu(u("改取样标贯"), window);
  sampleMenu_->addAction(make(Command::SampleInsert, "添加/插入取样", true));
  sampleMenu_->addAction(make(Command::SampleEdit, "编辑取样数据", true));
  sampleMenu_->addAction(make(Command::SampleDelete, "删除取样数据", true));
  sampleMenu_->addSeparator();
  sampleMenu_->addAction(make(Command::TestInsert, "添加/插入标贯", true));
  sampleMenu_->addAction(make(Command::TestEdit, "编辑标贯数据", true));
  sampleMenu_->addAction(make(Command::TestDelete, "删除标贯数据", true));

  // Commands outside the menus, reached by the toolbar or the keyboard.
  // Like the menu item: without a project the window has nothing to show or keep.
  make(Command::Settings, "柱状图样式", true);
  // These actions join no menu; actions_ keeps them, so the returned pointer can be dropped. Only
  // the zoom commands work without a project.
  make(Command::RefreshChartView, "编辑预览", true);
  make(Command::PreviousPage, "上一页", true);
  make(Command::NextPage, "下一页", true);
  make(Command::ZoomIn, "放大", false);
  make(Command::ZoomOut, "缩小", false);
  make(Command::ZoomReset, "原大", false);

  // Shortcuts are set only after every make call, because action() uses map::at, which throws for
  // a command not yet made.
  action(Command::NewProject)->setShortcut(QKeySequence::New);
  action(Command::OpenProject)->setShortcut(QKeySequence::Open);
  action(Command::Save)->setShortcut(QKeySequence::Save);
  action(Command::Print)->setShortcut(QKeySequence::Print);
  action(Command::Exit)->setShortcut(QKeySequence::Quit);
  action(Command::Help)->setShortcut(QKeySequence::HelpContents);
  action(Command::Undo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  action(Command::Redo)->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)});
  action(Command::PreviousPage)->setShortcut(Qt::Key_PageUp);
  action(Command::NextPage)->setShortcut(Qt::Key_PageDown);
  action(Command::ZoomIn)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                          QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  action(Command::ZoomOut)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  action(Command::ZoomReset)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  // Qt fires a shortcut only for an action attached to a shown widget. The page and zoom keys have
  // no menu or button, so they are added to the window itself.
  for (Command c : {Command::PreviousPage, Command::NextPage, Command::ZoomIn, Command::ZoomOut,
                    Command::ZoomReset})
    window->addAction(action(c));

  toolbar_ = new QToolBar(window);
  toolbar_->setObjectName(QStringLiteral("GJT"));
  toolbar_->setWindowTitle(u("工具栏"));
  toolbar_->setIconSize(QSize(24, 24));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Hiding the toggle action keeps the toolbar out of the window's toolbar menu, so it cannot be
  // switched off there.
  toolbar_->toggleViewAction()->setVisible(false);
  window->addToolBar(Qt::TopToolBarArea, toolbar_);
  // The buttons left to right; an empty place is a separator.
  using C = Command;
  // The list has exactly 22 entries: 16 commands and 6 empty places. This puts RefreshChartView at
  // position 13 and Settings at 19. Separator positions leave toolbarActions_ null, and
  // toolbarAction reports them as gaps.
  const std::array<std::optional<Command>, kToolbarPositions> buttons = {
      C::NewProject, C::OpenProject, C::Save, C::Backup, {}, C::Print, {},
      C::AddHole, C::PreviousHole, C::NextHole, C::OtherHole, C::DeleteHole, {},
      C::RefreshChartView, C::HoleList, C::DataList, {}, C::Strength, {}, C::Settings, {},
      C::Help};
  for (int pos = 0; pos < kToolbarPositions; ++pos) {
    if (!buttons[pos]) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* a = action(*buttons[pos]);
    a->setIcon(toolbarIcon(*buttons[pos]));
    toolbar_->addAction(a);
    toolbarActions_[pos] = a;
    // Undo and redo stand beside the file buttons, outside the numbered positions.
    if (*buttons[pos] == Command::Backup) {
      toolbar_->addSeparator();
      for (Command c : {Command::Undo, Command::Redo}) {
        action(c)->setIcon(toolbarIcon(c));
        toolbar_->addAction(action(c));
      }
    }
  }
  // Keyboard shortcuts show in the tool tips of the buttons.
  for (auto& [c, a] : actions_)
    if (!a->shortcut().isEmpty())
      a->setToolTip(a->text() + u(" (") + a->shortcut().toString(QKeySequence::NativeText) + u(")"));

  // projectOpen_ starts false and handlers_ starts empty, so this first pass disables every action
  // and greys the four project-bound submenus.
  refresh();
}

// Out-of-range positions such as -1 or 22 return nullptr, just as separator positions do.
QAction* CommandMap::toolbarAction(int position) const {
  if (position < 0 || position >= kToolbarPositions) return nullptr;
  return toolbarActions_[position];
}

// Titles are compared in full, mnemonic included, so "文件(&F)" is found but "文件" is not. The first
// menu with a matching title wins.
QMenu* CommandMap::menu(const QString& title) const {
  for (QMenu* m : menus_)
    if (m->title() == title) return m;
  return nullptr;
}

// An empty function erases the entry rather than storing it, so hasHandler turns false and the
// command is disabled.
void CommandMap::setHandler(Command c, std::function<void()> handler) {
  if (handler) handlers_[c] = std::move(handler);
  else handlers_.erase(c);
  refresh();
}

void CommandMap::setProjectOpen(bool open) {
  projectOpen_ = open;
  refresh();
}

void CommandMap::setCustomConclusions(bool on) {
  customConclusions_ = on;
  refresh();
}

// For example, the step "删除钻孔 A&B" gives the label "撤销 删除钻孔 A&&B", which is shown as "撤销 删除钻孔
// A&B". The tool tip is rebuilt because it still holds the earlier text. For Redo, shortcut()
// returns only the first of its two keys, Ctrl+Shift+Z.
void CommandMap::setUndoSteps(const QString& undoStep, const QString& redoStep) {
  undoStep_ = undoStep;
  redoStep_ = redoStep;
  const auto label = [](const char* verb, const QString& step) {
    // A "&" in a hole number is shown, not taken for a mnemonic.
    QString text = u(verb);
    // step is const, and replace works in place, so a copy is made first.
    if (!step.isEmpty()) text += u(" ") + QString(step).replace(u("&"), u("&&"));
    return text;
  };
  for (auto [c, verb, step] : {std::tuple{Command::Undo, "撤销", undoStep},
                               std::tuple{Command::Redo, "重做", redoStep}}) {
    QAction* a = action(c);
    a->setText(label(verb, step));
    a->setToolTip(a->text() + u(" (") + a->shortcut().toString(QKeySequence::NativeText) + u(")"));
  }
  refresh();
}

// The action map is the only caller's source, via refresh, so needsProject_.at always finds the
// command. Example: Undo with a handler and an open project is still disabled while undoStep_ is
// empty.
bool CommandMap::enabled(Command c) const {
  if (!hasHandler(c)) return false;
  if (needsProject_.at(c) && !projectOpen_) return false;
  if (c == Command::CustomConclusions && !customConclusions_) return false;
  if (c == Command::Undo && undoStep_.isEmpty()) return false;
  if (c == Command::Redo && redoStep_.isEmpty()) return false;
  return true;
}

// Disabling a submenu's menuAction greys the whole submenu. The 文件, 设置 and 帮助 menus are never
// disabled here, so commands that need no project stay reachable.
void CommandMap::refresh() {
  for (auto& [c, a] : actions_) a->setEnabled(enabled(c));
  chartMenu_->menuAction()->setEnabled(projectOpen_);
  reportMenu_->menuAction()->setEnabled(projectOpen_);
  importMenu_->menuAction()->setEnabled(projectOpen_);
  exportMenu_->menuAction()->setEnabled(projectOpen_);
}

}  // namespace corvane
