/*
 * Lays out the overview form with fixed geometry and tracks edits box by box through focus. An
 * event filter records each box's text on focus-in and compares it on focus-out, setting changed_
 * when the text differs. load fills the boxes from the database and resets this tracking.
 * closeEvent forces the pending comparison, then asks whether to save and accepts, ignores or
 * saves. boxes_ holds P1 onward in order, matching the value vector used by loadOverview and
 * saveOverview.
 */
#include "gui/report/overview_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "gui/shared/editor_fields.h"
#include "report/project_overview.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

struct Place {
  int x, y, width, height;
};

// Where box Pk stands (its label stands left of it, 96 wide, at x 80 or 377).
Place boxPlace(int k) {
  // Boxes 1 to 9 stack across the full width at 31-pixel steps from y 80. From box 10 on, boxes
  // fill seven lower rows in two columns: 10 to 16 at x 175, then 17 onward at x 472 on the same
  // rows. For example, box 19 gives (19-10)%7 = 2, so y 421, height 48.
  static const int lowerRows[] = {359, 390, 421, 468, 515, 546, 593};
  if (k <= 9) return {175, 80 + (k - 1) * 31, 500, 32};
  const int row = (k - 10) % 7;
  const int y = lowerRows[row];
  const int height = (y == 421 || y == 468 || y == 546) ? 48 : 32;
  return {k <= 16 ? 175 : 472, y, 203, height};
}

}  // namespace

OverviewWindow::OverviewWindow(ProjectDatabase& project, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project) {
  setObjectName(QStringLiteral("工程概况"));
  setWindowTitle(qs(overview_text::kCaption));
  setFixedSize(735, 685);
  setAttribute(Qt::WA_DeleteOnClose);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("panel"));
  panel->setGeometry(0, 0, 730, 658);

  auto* heading = new QLabel(qs(overview_text::kHeading), panel);
  heading->setObjectName(QStringLiteral("heading"));
  QFont big = heading->font();
  big.setPointSize(16);
  big.setBold(true);
  heading->setFont(big);
  heading->move(224, 35);
  heading->adjustSize();

  const auto& fields = overviewFields();
  for (int k = 1; k <= kOverviewBoxes; ++k) {
    const Place p = boxPlace(k);
    const OverviewField& f = fields[k - 1];
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("label%1").arg(k));
    // Box 11's label is rich text so that it can show a superscript 2 instead of the field's own
    // label.
    if (k == 11)
      label->setText(QStringLiteral("建筑面积(m<sup><small>2</small></sup>)"));
    else
      label->setText(qs(f.label).trimmed());
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The label ends one pixel inside the box's left edge, so the two borders overlap.
    label->setGeometry(p.x - 95, p.y, 96, p.height);

    auto* box = new QLineEdit(panel);
    box->setObjectName(qs(f.box));
    box->setGeometry(p.x, p.y, p.width, p.height);
    // Every box reports its focus events to eventFilter, which is what feeds changed_.
    box->installEventFilter(this);
    showFromStart(box);
    boxes_.push_back(box);
  }
  // sink_ is a small box that takes no focus and sits behind the others; closeEvent moves the
  // focus into it for a moment.
  sink_ = new QLineEdit(panel);
  sink_->setObjectName(QStringLiteral("PJ1"));
  sink_->setGeometry(575, 89, 24, 16);
  sink_->setFocusPolicy(Qt::NoFocus);
  sink_->lower();
  load();
}

void OverviewWindow::load() {
  std::vector<std::string> values;
  if (!loadOverview(project_, values))
    project_.prompt().error("无法读取工程概况表！");
  for (int i = 0; i < kOverviewBoxes; ++i) setTextFromStart(boxes_[i], qs(values[i]));
  // The flag is reset and the focused box's baseline is taken again, so text loaded into it is not
  // counted as an edit.
  changed_ = false;
  if (focused_) textOnFocus_ = focused_->text();
}

bool OverviewWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::FocusIn) {
    focused_ = box;
    textOnFocus_ = box->text();
  } else if (box && event->type() == QEvent::FocusOut && box == focused_) {
    noteLeft(box);
  }
  return QWidget::eventFilter(watched, event);
}

void OverviewWindow::noteLeft(QLineEdit* box) {
  if (box != focused_) return;
  // changed_ is never cleared here: typing the original text back on a later visit still leaves
  // the form counted as changed.
  if (box->text() != textOnFocus_) changed_ = true;
  focused_ = nullptr;
}

void OverviewWindow::closeEvent(QCloseEvent* event) {
  // The box being typed in reports its change, even when this window is not the active
  // one and no focus event would come.
  if (focused_) {
    QLineEdit* box = focused_;
    // The focus policy is opened only for this move, so sink_ cannot take the focus by Tab or by a
    // click at any other time.
    sink_->setFocusPolicy(Qt::StrongFocus);
    sink_->setFocus();
    sink_->setFocusPolicy(Qt::NoFocus);
    noteLeft(box);
  }
  if (!changed_) {
    event->accept();
    return;
  }
  // Yes writes every box, No closes without writing, and Cancel keeps the window open.
  const Answer a = project_.prompt().ask(overview_text::kAskSave, Buttons::YesNoCancel,
                                         Icon::Question);
  if (a == Answer::Cancel) {
    event->ignore();
    return;
  }
  if (a == Answer::Yes) {
    std::vector<std::string> values;
    for (QLineEdit* b : boxes_) values.push_back(ss(b->text()));
    // A refused write keeps the window and the typed texts.
    if (!saveOverview(project_, values)) {
      event->ignore();
      return;
    }
  }
  changed_ = false;
  event->accept();
}

}  // namespace corvane
