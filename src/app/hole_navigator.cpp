/*
 * Moves the log between holes, picks holes through a selection dialog and lists them in a child
 * window of the MDI area, reaching the main window only through the optional hooks, each checked
 * before it is called. One dialog is kept in dialog_, and opening another closes the one before. A
 * row chosen in the dialog or the list goes through goTo, which shows the hole and then brings the
 * chart forward and redraws. The closingLists_ flag tells the event filter whether a list window
 * was closed by the program or by the user.
 */
#include "app/hole_navigator.h"

#include <QMdiArea>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeWidget>

#include "gui/shared/hole_selection_dialog.h"
#include "records/current_hole.h"
#include "gui/records/hole_list_view.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/navigation.h"
#include "records/project_session.h"
#include "store/project_database.h"

namespace corvane {

namespace {
// A window counts as a hole list only by the "tag" property that openHoleList sets on it; a null
// window gives false.
bool isHoleListWindow(QMdiSubWindow* w) {
  return w && w->property("tag").toString() == QString::fromUtf8(HoleListView::kTag);
}
}  // namespace

HoleNavigator::HoleNavigator(ProjectSession& session, QWidget* window, QMdiArea* childArea,
                             NavigatorHooks hooks)
    : QObject(window),
      session_(session),
      window_(window),
      childArea_(childArea),
      hooks_(std::move(hooks)) {}

HoleNavigator::~HoleNavigator() = default;

void HoleNavigator::previousHole() {
  // Stepping works only while the chart view shows; with no hook to tell which view shows, it goes
  // ahead.
  if (!session_.project().isOpen() || (hooks_.chartViewShown && !hooks_.chartViewShown())) return;
  corvane::previousHole(session_);
  if (hooks_.redraw) hooks_.redraw();
}

void HoleNavigator::nextHole() {
  if (!session_.project().isOpen() || (hooks_.chartViewShown && !hooks_.chartViewShown())) return;
  corvane::nextHole(session_);
  if (hooks_.redraw) hooks_.redraw();
}

void HoleNavigator::otherHole() {
  if (!session_.project().isOpen()) return;
  if (hooks_.showChartView) hooks_.showChartView();
  showHoleSelection();
}

void HoleNavigator::showHoleSelection(SelectionMode mode) {
  if (!session_.project().isOpen()) return;
  if (dialog_) dialog_->close();
  HoleSelectionContext context{session_, printHoles_,
                               [this](const SelectionRow& row) { goTo(row.id, row.serial); },
                               hooks_.refreshCaption};
  dialog_ = new HoleSelectionDialog(std::move(context), window_);
  dialog_->open(mode);
}

void HoleNavigator::chooseHolesToImport(
    SqlDatabase& source, std::function<void(const std::vector<SelectionRow>&)> import) {
  if (!session_.project().isOpen()) return;
  if (dialog_) dialog_->close();
  // The import dialog reads rows from the other database and hands the chosen ones to import,
  // leaving the go-to and caption callbacks empty.
  HoleSelectionContext context{session_, printHoles_, {}, {}, &source, std::move(import)};
  dialog_ = new HoleSelectionDialog(std::move(context), window_);
  dialog_->open(SelectionMode::Import);
}

void HoleNavigator::closeHoleSelection() {
  if (dialog_) dialog_->close();
}

void HoleNavigator::goTo(std::int64_t id, int position) {
  // When the hole cannot be shown, the view stays as it is and nothing is redrawn.
  if (!showHole(session_, id, position)) return;
  // The chart comes to the front from whatever view shows.
  if (hooks_.showChartView) hooks_.showChartView();
  if (hooks_.redraw) hooks_.redraw();
}

void HoleNavigator::openHoleList() {
  if (!session_.project().isOpen() || !childArea_) return;
  // Any earlier list is closed first, and closeHoleLists sets closingLists_, so that close does
  // not bring the chart back.
  closeHoleLists();
  if (hooks_.showChildArea) hooks_.showChildArea();
  auto* view = new HoleListView(HoleListContext{
      session_,
      [this](const HoleListRow& row, int position) { goTo(row.id, position); },
      [this](const std::string& number) {
        // The list learns only whether deleteHole removed the hole.
        return deleteHole(session_, number, false).deleted;
      }});
  QMdiSubWindow* sub = childArea_->addSubWindow(view);
  // With WA_DeleteOnClose the window and its view are freed on close, so holeList searches the
  // area each time instead of keeping a pointer.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(view->windowTitle());
  sub->setProperty("tag", QString::fromUtf8(HoleListView::kTag));
  // The filter watches this window so the log can come back when the user closes it.
  sub->installEventFilter(this);
  sub->showMaximized();
  childArea_->setActiveSubWindow(sub);
  view->fill();
  view->list()->setFocus();
}

bool HoleNavigator::eventFilter(QObject* watched, QEvent* event) {
  // Only a list the user closed: the program closes its lists when another view comes.
  if (event->type() == QEvent::Close && !closingLists_ &&
      isHoleListWindow(qobject_cast<QMdiSubWindow*>(watched))) {
    // After the close has run: with no list left the area would stay an empty grey
    // space, so the log comes back (unless the chart view is already on show).
    QTimer::singleShot(0, this, [this] {
      if (!childArea_) return;
      // The closed window may still be listed in this pass, so only a list that is still visible
      // keeps the area on show.
      for (QMdiSubWindow* w : childArea_->subWindowList())
        if (isHoleListWindow(w) && w->isVisible()) return;
      if (hooks_.chartViewShown && hooks_.chartViewShown()) return;
      if (hooks_.showChartView) hooks_.showChartView();
      if (hooks_.redraw) hooks_.redraw();
    });
  }
  return QObject::eventFilter(watched, event);
}

HoleSelectionDialog* HoleNavigator::selectionDialog() const { return dialog_.data(); }

HoleListView* HoleNavigator::holeList() const {
  if (!childArea_) return nullptr;
  for (QMdiSubWindow* w : childArea_->subWindowList())
    if (isHoleListWindow(w)) return qobject_cast<HoleListView*>(w->widget());
  return nullptr;
}

void HoleNavigator::closeHoleLists() {
  if (!childArea_) return;
  // Set across the closes so that eventFilter ignores each one.
  closingLists_ = true;
  for (QMdiSubWindow* w : childArea_->subWindowList())
    if (isHoleListWindow(w)) w->close();
  closingLists_ = false;
}

}  // namespace corvane
