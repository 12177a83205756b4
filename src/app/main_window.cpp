#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

#include "app/about_window.h"
#include "app/add_hole_dialog.h"
#include "app/chart_area.h"
#include "app/hole_navigator.h"
#include "app/recent_projects_menu.h"
#include "chart/chart_page.h"
#include "gui/chart/print_window.h"
#include "chart/scale_box.h"
#include "chart/view_geometry.h"
#include "common/app_settings.h"
#include "common/app_paths.h"
#include "common/recent_files.h"
#include "exchange/hole_import.h"
#include "gui/patterns/pattern_manager.h"
#include "gui/patterns/pattern_picker.h"
#include "gui/patterns/settings_window.h"
#include "patterns/settings_form.h"
#include "patterns/pattern_library.h"
#include "records/current_hole.h"
#include "records/data_lists.h"
#include "gui/records/data_list_view.h"
#include "gui/records/hole_list_view.h"
#include "gui/records/record_editors.h"
#include "records/header_fields.h"
#include "records/hole_edit.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "report/proofreading.h"
#include "store/settings_defaults.h"
#include "records/navigation.h"
#include "gui/report/pile_grouping_window.h"
#include "gui/report/report_windows.h"
#include "gui/report/strength_view.h"
#include "gui/report/written_report_dialog.h"
#include "ui/chart_canvas.h"
#include "ui/chart_render.h"
#include "ui/desktop_browser.h"
#include "ui/job_progress.h"
#include "ui/window_placement.h"
#include "ui/qt_painter_surface.h"
#include "ui/message_box_prompt.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

Prompt& choosePrompt(Prompt* given, std::unique_ptr<MessageBoxPrompt>& own) {
  if (given) return *given;
  own = std::make_unique<MessageBoxPrompt>(nullptr, kProgramTitle);
  return *own;
}

}  // namespace

MainWindow::MainWindow(Prompt* prompt, QWidget* parent)
    : QMainWindow(parent),
      prompt_(choosePrompt(prompt, ownPrompt_)),
      session_(prompt_),
      project_(session_.project()),
      current_(session_.current()),
      order_(session_.order()),
      lifecycle_(project_, *this) {
  if (ownPrompt_) ownPrompt_->setParent(this);
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  // The program title is the caption the window was created with.
  project_.setTitle(ss(windowTitle()));
  // New projects start with the settings the user kept as a template.
  project_.setSettingsDefaultsFile(userSettingsDefaultsPath());
  // The caption carries Qt's modified mark while there are unsaved changes.
  project_.setChangedListener([this](bool changed) { setWindowModified(changed); });

  commands_ = new CommandMap(this);

  views_ = new QStackedWidget(this);
  chart_ = new ChartArea(views_);
  views_->addWidget(chart_);
  // The hole list and the data lists share one child-window area.
  dataView_ = new DataListView(
      DataListContext{session_, prompt_, [this] { return editorContext(); },
                      [this] {
                        if (navigator_) navigator_->closeHoleLists();
                      }},
      views_);
  childArea_ = dataView_->childArea();
  views_->addWidget(dataView_);
  setCentralWidget(views_);

  QStatusBar* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("ZTT1"));
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    statusParts_[i] = new QLabel(bar);
    statusParts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  statusParts_[1]->setFixedWidth(view::kStatusPart1Width);
  statusParts_[2]->setFixedWidth(view::kStatusPart2Width);
  // The first part takes the rest of the width; it must not hold the window wide.
  statusParts_[0]->setMinimumWidth(0);
  bar->addWidget(statusParts_[0], 1);
  bar->addPermanentWidget(statusParts_[1]);
  bar->addPermanentWidget(statusParts_[2]);
  setStatusBar(bar);

  connect(chart_->page(), &PageCanvas::picked, this, &MainWindow::onPicked);
  connect(chart_, &ChartArea::zoomRequested, this, &MainWindow::zoomBy);
  for (auto& [name, box] : chart_->page()->boxes())
    if (auto* hb = qobject_cast<HeaderBox*>(box))
      connect(hb, &HeaderBox::left, this, &MainWindow::onHeaderBoxLeft);
  navigator_ = new HoleNavigator(
      session_, this, childArea_,
      NavigatorHooks{[this] { redrawChart(); }, [this] { switchToChartView(); },
                     [this] { return chartViewShown_; },
                     [this] {
                       // The hole list takes the whole area; the data lists close.
                       dataView_->closeAllListWindows();
                       dataView_->setTreesShown(false);
                       views_->setCurrentWidget(dataView_);
                       chartViewShown_ = false;
                     },
                     [this] { setCaption(lifecycle_.caption()); }});
  reports_ = new ReportWindows(project_, this);
  // Ctrl+Z and its kin also work while a report window is the active one.
  reports_->setSharedActions(undoActions());
  recent_ = new RecentProjectsMenu(commands_->recentMenu(), RecentProjectsMenu::standardSettingsFile(),
                                   desktopRecentListPath(), this);
  recent_->setOpenHandler([this](const std::string& path) { openRecentProject(path); });
  connectCommands();
  // A step remembers the hole and page it was made on, to show them again when it is
  // undone.
  project_.history().setPlaceSource([this] { return EditPlace{current_.孔号, current_.page}; });
  project_.history().setListener([this] { showUndoSteps(); });
  showUndoSteps();
}

void MainWindow::openRecentProject(const std::string& path) {
  commitTypedBox();
  // A file that is gone is told before anything of the open project is touched.
  if (!lifecycle_.recentProjectPresent(path)) {
    recent_->forget(path);
    return;
  }
  if (!reports_->closeAll() || !closePileGrouping()) return;
  if (lifecycle_.openRecentProject(path) == RecentOpen::Gone) recent_->forget(path);
}

void MainWindow::projectOpened(const std::string& path) { recent_->projectOpened(path); }

MainWindow::~MainWindow() {
  // The boxes outlive the project while the window's children are torn down.
  for (auto& [name, box] : chart_->page()->boxes()) box->disconnect(this);
  // The project closes after the window's parts are gone: it tells nothing to them.
  project_.history().setListener({});
  project_.history().setPlaceSource({});
  project_.setChangedListener({});
}

void MainWindow::connectCommands() {
  CommandMap& c = *commands_;
  // A menu takes no focus from the box being typed in, so the commands that ask about
  // unsaved changes or leave the hole write that box first.
  const auto committed = [this](std::function<void()> run) {
    return [this, run] {
      commitTypedBox();
      run();
    };
  };
  // The report windows are closed first, with their own save questions; a cancelled
  // question stops the command.
  const auto settled = [this, committed](std::function<void()> run) {
    return committed([this, run] {
      if (reports_->closeAll()) run();
    });
  };
  c.setHandler(Command::NewProject, settled([this] {
    if (closePileGrouping()) lifecycle_.newProject();
  }));
  c.setHandler(Command::OpenProject, settled([this] {
    if (closePileGrouping()) lifecycle_.openProjectFromMenu();
  }));
  c.setHandler(Command::Save, settled([this] { lifecycle_.save(); }));
  c.setHandler(Command::Backup, settled([this] { lifecycle_.backup(); }));
  c.setHandler(Command::ImportHoles, committed([this] { runImportHoles(); }));
  c.setHandler(Command::ProjectOverview, [this] { reports_->openOverview(); });
  c.setHandler(Command::ConstructionData,
               committed([this] { reports_->runCommand(ReportTable::Construction); }));
  c.setHandler(Command::CustomConclusions,
               committed([this] { reports_->runCommand(ReportTable::Conclusions); }));
  c.setHandler(Command::Exit, [this] { close(); });
  c.setHandler(Command::Print, committed([this] { openPrintWindow(); }));
  c.setHandler(Command::ExportPdf, committed([this] { openPrintWindow(true); }));
  c.setHandler(Command::ExportSvg, committed([this] { exportPages("SVG", ".svg", svgPageWriter(codec_)); }));
  c.setHandler(Command::ExportPng, committed([this] { exportPages("PNG", ".png", pngPageWriter(1)); }));
  c.setHandler(Command::ExportDxf, committed([this] { exportPages("DXF", ".dxf", dxfPageWriter(codec_)); }));
  c.setHandler(Command::Undo, committed([this] { runUndo(false); }));
  c.setHandler(Command::Redo, committed([this] { runUndo(true); }));
  c.setHandler(Command::AddHole, committed([this] { runAddHole(); }));
  c.setHandler(Command::DeleteHole, committed([this] { runDeleteHole(); }));
  c.setHandler(Command::PreviousHole, committed([this] { navigator_->previousHole(); }));
  c.setHandler(Command::NextHole, committed([this] { navigator_->nextHole(); }));
  // PgUp/PgDn step like "上一孔"/"下一孔": through the pages of the hole, then to the
  // neighbouring hole. They are window shortcuts, so they work while the scroll bar has
  // the focus.
  c.setHandler(Command::PreviousPage, committed([this] { navigator_->previousHole(); }));
  c.setHandler(Command::NextPage, committed([this] { navigator_->nextHole(); }));
  c.setHandler(Command::OtherHole, committed([this] { navigator_->otherHole(); }));
  c.setHandler(Command::HoleList, committed([this] { navigator_->openHoleList(); }));
  c.setHandler(Command::ChartView, committed([this] { chartView(); }));
  c.setHandler(Command::DataList, committed([this] { showDataListView(); }));
  c.setHandler(Command::DataRetrieval, committed([this] { dataRetrieval(); }));
  c.setHandler(Command::RefreshChartView, committed([this] {
    // A file that cannot be read is told once, by the redraw that follows.
    static_cast<void>(order_.refresh(project_));
    chartView();
  }));
  // The record editors: the main menu shows the log first; the popup entries come from it.
  const auto fromMenu = [this](std::function<void()> open) {
    return [this, open] {
      commitTypedBox();
      if (!chartViewShown_) chartView();
      if (!current_.empty()) open();
    };
  };
  const auto fromPopup = [this](std::function<void()> open) {
    return [this, open] {
      commitTypedBox();
      if (!current_.empty()) open();
    };
  };
  const auto layer = [this](EditorMode m) { return [this, m] { openLayerEditor(this, m, editorContext()); }; };
  const auto sample = [this](EditorMode m) { return [this, m] { openSampleEditor(this, m, editorContext()); }; };
  const auto test = [this](EditorMode m) {
    return [this, m] { openPenetrationTestEditor(this, m, editorContext()); };
  };
  c.setHandler(Command::AddLayer, fromMenu(layer(EditorMode::Add)));
  c.setHandler(Command::EditLayers, fromMenu(layer(EditorMode::EditAtPoint)));
  c.setHandler(Command::AddSample, fromMenu(sample(EditorMode::Add)));
  c.setHandler(Command::EditSamples, fromMenu(sample(EditorMode::EditAtPoint)));
  c.setHandler(Command::AddTest, fromMenu(test(EditorMode::Add)));
  c.setHandler(Command::EditTests, fromMenu(test(EditorMode::EditAtPoint)));
  c.setHandler(Command::LayerInsert, fromPopup(layer(EditorMode::Add)));
  c.setHandler(Command::LayerEdit, fromPopup(layer(EditorMode::EditAtPoint)));
  c.setHandler(Command::LayerDelete, fromPopup(layer(EditorMode::DeleteAtPoint)));
  c.setHandler(Command::SampleInsert, fromPopup(sample(EditorMode::Add)));
  c.setHandler(Command::SampleEdit, fromPopup(sample(EditorMode::EditAtPoint)));
  c.setHandler(Command::SampleDelete, fromPopup([this] { deleteSampleAtPoint(editorContext()); }));
  c.setHandler(Command::TestInsert, fromPopup(test(EditorMode::Add)));
  c.setHandler(Command::TestEdit, fromPopup(test(EditorMode::EditAtPoint)));
  c.setHandler(Command::TestDelete, fromPopup([this] { deletePenetrationTestAtPoint(editorContext()); }));
  c.setHandler(Command::HoleGrouping, committed([this] { openPileGrouping(); }));
  c.setHandler(Command::Strength, committed([this] { showStrengthStatistics(); }));
  // The report reads the project as the report windows leave it: they close first.
  c.setHandler(Command::WrittenReport, settled([this] {
    openWrittenReport(project_, patterns_.get(), &codec_, this);
  }));
  c.setHandler(Command::Patterns, [this] {
    if (patterns_) PatternManager::openPatternManager(*patterns_, this);
  });
  c.setHandler(Command::ChartStyle, committed([this] { openSettings(); }));
  c.setHandler(Command::Settings, committed([this] { openSettings(); }));
  c.setHandler(Command::Proofreading, committed([this] { runProofreading(project_, prompt_); }));
  c.setHandler(Command::Help, [this] { showHelp(); });
  c.setHandler(Command::About, [this] { showAbout(); });
  c.setHandler(Command::ZoomIn, [this] { zoomBy(1); });
  c.setHandler(Command::ZoomOut, [this] { zoomBy(-1); });
  c.setHandler(Command::ZoomReset, [this] {
    chart_->setZoom(1.0);
  });
}

void MainWindow::startUp(const std::vector<std::string>& arguments) {
  if (QScreen* screen = this->screen()) {
    const QRect usable = screen->availableGeometry();
    const view::Rect r =
        view::startupGeometry(screen->geometry().width(), usable.top(), usable.height());
    if (r.maximized) {
      setWindowState(windowState() | Qt::WindowMaximized);
    } else {
      // The frame is part of the window's height; the client area gets the rest.
      const QMargins frame = frameGeometry().isValid() && frameGeometry() != geometry()
                                 ? QMargins(geometry().left() - frameGeometry().left(),
                                            geometry().top() - frameGeometry().top(),
                                            frameGeometry().right() - geometry().right(),
                                            frameGeometry().bottom() - geometry().bottom())
                                 : QMargins();
      setGeometry(usable.left() + r.x + frame.left(), r.y + frame.top(),
                  r.width - frame.left() - frame.right(),
                  r.height - frame.top() - frame.bottom());
      // A window manager adds its frame once the window is on the screen; the window is
      // fitted again when the frame is known.
      fitFramePending_ = frame.isNull();
    }
  }
  installSongFontSubstitution();
  patterns_ = std::make_unique<PatternLibrary>(PatternPaths::standard(ss(QDir::currentPath())));
  patterns_->loadPatternLibrary();
  // A damaged or missing store changes every drawing: said once, at start.
  if (const std::string notice = patterns_->takeNotice(); !notice.empty()) prompt_.warn(notice);
  chart_->focusScrollBar();
  lifecycle_.startUp(arguments, ss(QDir::currentPath()));
  chart_->focusScrollBar();
}

// ---------------------------------------------------------------------------------------
// LifecycleView

RecordEditorContext MainWindow::editorContext() {
  RecordEditorContext context;
  context.project = &project_;
  context.prompt = &prompt_;
  context.patterns = patterns_.get();
  if (PatternLibrary* library = patterns_.get()) {
    context.pickPattern = [library](QWidget* parent, const std::string& current) {
      return PatternPicker::openPatternPicker(*library, current, parent);
    };
  }
  context.currentHole = current_.孔号;
  context.pick = PickPoint{clickY_, current_.page, current_.比例};
  context.redrawChart = [this] { redrawChart(); };
  return context;
}

int MainWindow::currentPage() const { return current_.page; }

void MainWindow::switchToChartView() {
  dataView_->closeAllListWindows();
  dataView_->setTreesShown(false);
  views_->setCurrentWidget(chart_);
  chart_->showStrengthView(false);
  chartViewShown_ = true;
}

void MainWindow::clearCurrentHole() {
  // The dialog and the lists show the holes of the project that is being left.
  if (navigator_) {
    navigator_->closeHoleSelection();
    navigator_->closeHoleLists();
  }
  dataView_->reset();
  current_.clear();
  chart_->showStrengthView(false);
  chart_->strengthView()->forget();
}

void MainWindow::drawEmptyPage() {
  ChartPage page;
  if (project_.isOpen()) {
    // No hole: the frame, legend and captions of the page.
    int pageNumber = 1;
    ChartContext context{project_, 0, pageNumber, patterns_.get(), &codec_, false};
    page = chart_->page()->redraw(context);
  } else {
    chart_->page()->clearPage();
  }
  fillHeaderBoxes(page);
}

void MainWindow::redrawChart() {
  // On screen the hole's values are the edit boxes, not texts on the page.
  // Every edit ends in a redraw: the hole on show is read again here, so that what the
  // header boxes are filled from and what the commands act on is what the file holds.
  session_.reloadCurrentRow();
  ChartContext context{project_, current_.id, current_.page, patterns_.get(), &codec_, false};
  const ChartPage page = chart_->page()->redraw(context);
  if (page.drawn) fillHeaderBoxes(page);
}

void MainWindow::fillHeaderBoxes(const ChartPage& page) {
  for (auto& [name, box] : chart_->page()->boxes()) {
    box->setVisible(project_.isOpen());
    box->setText(qs(page.value(name)));
    box->setModified(false);
  }
}

void MainWindow::showHole(std::int64_t rowId) {
  current_.id = rowId;
  current_.page = 1;
  redrawChart();
  current_.position = order_.positionOf(current_.孔号);
}

void MainWindow::setProjectCommandsEnabled(bool enabled) {
  // Without a project the page is a blank sheet with nothing to edit on it.
  if (!enabled)
    for (auto& [name, box] : chart_->page()->boxes()) box->hide();
  if (!enabled) reports_->closeAll();
  applyConclusionMode();
  commands_->setProjectOpen(enabled);
  showUndoSteps();
}

void MainWindow::showUndoSteps() {
  const EditHistory& history = project_.history();
  const bool open = project_.isOpen();
  commands_->setUndoSteps(open ? qs(history.undoName()) : QString(),
                          open ? qs(history.redoName()) : QString());
}

bool MainWindow::editorsSettled(bool redo) {
  const char* window = nullptr;
  if (OverviewWindow* overview = reports_->overview();
      overview && overview->isVisible() && overview->hasUnsavedEdits())
    window = "工程概况";
  else if (pileGrouping_ && pileGrouping_->isVisible() && pileGrouping_->grouping().modified())
    window = "钻孔整合";
  if (!window) return true;
  prompt_.inform(std::string("“") + window + "”窗口中有未保存的修改，请先确定或取消这些修改，再" +
                 (redo ? "重做。" : "撤销。"));
  return false;
}

QList<QAction*> MainWindow::undoActions() const {
  return {commands_->action(Command::Undo), commands_->action(Command::Redo)};
}

void MainWindow::runUndo(bool redo) {
  if (!project_.isOpen() || !editorsSettled(redo)) return;
  const StepResult r = redo ? project_.redo() : project_.undo();
  if (r.outcome == StepOutcome::Done) showStep(r.place);
}

void MainWindow::showStep(const EditPlace& place) {
  // Without the order the step's hole is still shown; only its place is unknown.
  if (!order_.refresh(project_)) prompt_.error(hole_list_text::kReadFailed);
  const std::int64_t id = place.hole.empty() ? 0 : holeId(project_, place.hole);
  CurrentHole shown;
  if (id > 0 && shown.load(project_, id)) {
    shown.position = order_.positionOf(shown.孔号);
    shown.page = std::clamp(place.page, 1, std::max(shown.YS, 1));
    current_ = shown;
  } else {
    // The step's hole is gone (its addition was undone): the hole on show stays if it can.
    reloadCurrentHole(session_);
  }
  if (chartViewShown_) {
    chart_->showStrengthView(false);
    if (current_.empty()) drawEmptyPage();
    else redrawChart();
  } else if (dataView_->treesShown()) {
    dataView_->reloadShown();
  }
  if (HoleListView* list = navigator_->holeList()) list->fill();
  reports_->reload();
  if (pileGrouping_) pileGrouping_->reload();
  applyConclusionMode();
}

void MainWindow::applyConclusionMode() {
  commands_->setCustomConclusions(conclusionsAreCustom(project_));
}

void MainWindow::openSettings() {
  if (!project_.isOpen()) return;
  if (!SettingsWindow::openSettingsWindow(project_, prompt_, this)) return;
  applyConclusionMode();
  // 取样差距 and 取舍 steer the strength view: what it shows follows them at once.
  if (chart_->strengthViewShown()) chart_->strengthView()->drawPile();
}

void MainWindow::setCaption(const std::string& caption) {
  // "[*]" is where Qt shows the modified mark; it is hidden while nothing is unsaved.
  setWindowTitle(qs(caption) + QStringLiteral("[*]"));
  setWindowModified(project_.isChanged());
}

void MainWindow::addFirstHole() { runAddHole(); }

void MainWindow::showHoleSelection() { navigator_->showHoleSelection(); }

void MainWindow::commitPendingEdit() {
  commitTypedBox();
  chart_->focusScrollBar();
}

void MainWindow::reloadAfterDiscard() {
  if (reloadCurrentHole(session_)) {
    redrawChart();
  } else {
    drawEmptyPage();
  }
  if (HoleListView* list = navigator_->holeList()) list->fill();
}

void MainWindow::commitTypedBox() {
  // Also when this window is not the active one and no focus event would come.
  if (auto* box = qobject_cast<HeaderBox*>(focusWidget())) box->commit();
}

// ---------------------------------------------------------------------------------------
// Commands

void MainWindow::runAddHole() {
  if (!chartViewShown_) switchToChartView();
  AddHoleDialog dialog(this, [this](const std::string& number) {
    if (!addHoleFromWindow(session_, number)) return false;
    current_.page = 1;
    redrawChart();
    applyScaleBox();
    if (QLineEdit* box = chart_->page()->box("ZXKH")) box->setFocus();
    return true;
  });
  dialog.exec();
}

void MainWindow::runDeleteHole() {
  if (current_.empty()) return;
  const DeleteResult r = deleteHole(session_, current_.孔号, chartViewShown_);
  if (!r.deleted) return;
  redrawChart();
}

void MainWindow::runImportHoles() {
  if (!project_.isOpen()) return;
  SqlDatabase source;
  if (!chooseImportSource(project_, source)) return;
  ImportResult result;
  std::vector<std::string> numbers;
  bool ran = false;
  navigator_->chooseHolesToImport(source, [this, &source, &result, &numbers, &ran](
                                              const std::vector<SelectionRow>& rows) {
    for (const SelectionRow& row : rows) numbers.push_back(row.孔号);
    // Over the selection dialog; its questions ("…已存在。") stand above it, and stopping
    // takes a click, never an Enter meant for one of them.
    JobProgress progress(QApplication::activeModalWidget(), qs(import_text::kDialogTitle),
                         qs("正在导入钻孔…"));
    result = importHoles(project_, source, numbers,
                         [&progress](int done, int total) { return progress.step(done, total); });
    ran = true;
  });
  source.close();
  showLastImported(session_, result);
  if (HoleListView* list = navigator_->holeList()) list->fill();
  if (dataView_->treesShown()) dataView_->showView();
  redrawChart();
  // Told once everything shows the holes that arrived.
  if (ran) prompt_.inform(importSummary(result, numbers), import_text::kNoticeTitle);
}

void MainWindow::applyScaleBox() {
  HeaderBox* box = chart_->page()->box("BL");
  const ScaleBoxResult r = corvane::applyScaleBox(project_, current_, ss(box->text()));
  box->setText(qs(r.text));
  // A refused text stays as typed and is checked again when the box is left next time.
  box->setModified(r.refused);
  if (r.changed) redrawChart();
}

PileGroupingWindow* MainWindow::openPileGrouping() {
  if (!pileGrouping_) {
    pileGrouping_ = new PileGroupingWindow(session_, prompt_, this);
    pileGrouping_->addActions(undoActions());
    centreOver(pileGrouping_, this);
  }
  pileGrouping_->show();
  pileGrouping_->raise();
  pileGrouping_->activateWindow();
  return pileGrouping_;
}

bool MainWindow::closePileGrouping() { return !pileGrouping_ || pileGrouping_->close(); }

void MainWindow::showStrengthStatistics() {
  // The chart panel alone, out of every list view and edit.
  switchToChartView();
  chart_->showStrengthView(true);
  if (!chart_->strengthView()->open(project_, prompt_)) {
    openPileGrouping();
    return;
  }
  chart_->focusScrollBar();
}

void MainWindow::chartView() {
  switchToChartView();
  setCaption(lifecycle_.caption());
  redrawChart();
}

void MainWindow::showDataListView() {
  if (!project_.isOpen()) return;
  if (navigator_) navigator_->closeHoleLists();
  chartViewShown_ = false;
  views_->setCurrentWidget(dataView_);
  dataView_->setTreesShown(true);
  dataView_->showView();
}

void MainWindow::dataRetrieval() {
  if (!project_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = runDataRetrieval(session_);
  QApplication::restoreOverrideCursor();
  dataView_->refreshOpenLists();
  // The page label shows the page count just computed.
  if (!current_.empty()) redrawChart();
  // A failure has been told by the edit.
  if (done) prompt_.inform(dataRetrievalDone(order_.size()));
}

QString MainWindow::helpPagePath() { return qs(findShippedFile("HELP.html")); }

void MainWindow::showHelp() {
  const QString path = helpPagePath();
  if (path.isEmpty()) {
    prompt_.error("找不到帮助文件 HELP.html，请检查程序的安装。");
    return;
  }
  // Without a browser the desktop's opener still reports success: ask first, and say
  // where the page is so that the user can open it by hand.
  if (!desktopCanShowWebPages() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    prompt_.error("无法打开帮助文件 [" + ss(path) + "]：没有找到可以显示网页的浏览器，"
                  "请安装网页浏览器，或直接用浏览器打开该文件。");
}

void MainWindow::openPrintWindow(bool pdf) {
  if (!project_.isOpen()) return;
  PrintWindowContext context{session_, patterns_.get(), &codec_};
  auto* window = new PrintWindow(std::move(context), this);
  if (pdf) window->choosePdf();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setModal(true);
  window->show();
}

void MainWindow::exportPages(const std::string& formatName, const std::string& extension,
                             const PageWriter& writer) {
  if (!project_.isOpen()) return;
  exportPagesToChosenFolder(project_, formatName, extension, patterns_.get(), &codec_, writer);
}

void MainWindow::showAbout() {
  auto* about = new AboutWindow(this);
  about->show();
}

void MainWindow::onPicked(QPointF pagePosition, QPoint globalPosition) {
  clickY_ = pagePosition.y();
  switch (view::pickArea(pagePosition.x(), pagePosition.y())) {
    case view::PickArea::Layers:
      commands_->layerMenu()->popup(globalPosition);
      break;
    case view::PickArea::Samples:
      commands_->sampleMenu()->popup(globalPosition);
      break;
    case view::PickArea::None:
      break;
  }
}

void MainWindow::onHeaderBoxLeft(HeaderBox* box) {
  if (!project_.isOpen() || current_.id == 0) return;
  const std::string name = ss(box->objectName());
  const std::string text = ss(box->text());
  if (name == "BL") {
    applyScaleBox();
    return;
  }
  if (name == "ZXKH") {
    const RenameResult r = renameHole(session_, text);
    box->setText(qs(r.boxText));
    if (r.renamed) redrawChart();
    if (r.keepFocus) {
      box->setModified(true);
      box->setFocus();
    }
    return;
  }
  const HeaderValueBox* valueBox = headerValueBox(name);
  if (!valueBox || !valueBox->field) return;
  const HeaderBoxResult r = applyHeaderBox(project_, current_, *valueBox->field, text);
  box->setText(qs(r.text));
  box->setModified(false);
  if (r.written && valueBox->redrawsPage) redrawChart();
}

void MainWindow::zoomBy(int steps) {
  double z = chart_->zoom();
  for (int i = 0; i < steps; ++i) z = view::zoomIn(z);
  for (int i = 0; i > steps; --i) z = view::zoomOut(z);
  chart_->setZoom(z);
}

// ---------------------------------------------------------------------------------------
// Window events

void MainWindow::closeEvent(QCloseEvent* e) {
  // Closing the window is "退出": it may be refused. A box still being typed in counts as
  // a change, so its text is not lost without the question.
  commitTypedBox();
  if (reports_->closeAll() && closePileGrouping() && lifecycle_.exit()) e->accept();
  else e->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layoutStatusBar();
  fitFrameToWorkArea();
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The frame's size may reach the program only after the first moves and resizes.
  if (e->type() == QEvent::ActivationChange) fitFrameToWorkArea();
  // A maximized child window hands its own (never set) modified state up to the main
  // window when it opens or closes; the mark follows the project's changed flag alone.
  if ((e->type() == QEvent::ModifiedChange || e->type() == QEvent::WindowTitleChange) &&
      isWindowModified() != project_.isChanged())
    setWindowModified(project_.isChanged());
}

void MainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  fitFrameToWorkArea();
}

void MainWindow::fitFrameToWorkArea() {
  if (!fitFramePending_ || isMaximized() || !screen()) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  if (frame == client) return;  // no frame yet
  fitFramePending_ = false;
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect fitted = fitFrameInside(client, margins, screen()->availableGeometry());
  if (fitted != client) setGeometry(fitted);
}

void MainWindow::layoutStatusBar() {
  statusParts_[0]->setMaximumWidth(view::statusPart0Width(width()));
}

}  // namespace corvane
