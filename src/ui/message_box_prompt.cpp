#include "ui/message_box_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace corvane {

namespace {

// A message box grows past the screen with a long report; such a report is shown in a
// text box that scrolls and whose lines can be selected and copied.
constexpr int kLongMessageLines = 15;

bool isLong(const QString& text) { return text.count(QLatin1Char('\n')) >= kLongMessageLines; }

// Room beside a window's title for the frame's buttons and margins.
constexpr int kTitleBarRoom = 160;

// Keeps the box at least as wide as its title needs: the toolkit sizes a message box by
// its text only, and a short text under a long title cut the title to "Co…e".
void fitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

void showLongMessage(QWidget* parent, const QString& title, const QString& text) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("LongMessage"));
  dialog.setWindowTitle(title);
  auto* view = new QPlainTextEdit(&dialog);
  view->setObjectName(QStringLiteral("MessageText"));
  view->setReadOnly(true);
  view->setPlainText(text);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(view);
  layout->addWidget(buttons);
  dialog.resize(520, 400);
  view->setFocus();
  dialog.exec();
}

}  // namespace

QWidget* messageParent(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && active->windowType() != Qt::Popup &&
      active->windowType() != Qt::ToolTip)
    return active;
  return fallback;
}

Answer MessageBoxPrompt::ask(const std::string& text, Buttons buttons, Icon icon,
                             const std::string& title) {
  QWidget* parent = messageParent(parent_);
  if (buttons == Buttons::Ok && isLong(qs(text))) {
    showLongMessage(parent, qs(title.empty() ? title_ : title), qs(text));
    return Answer::Ok;
  }
  // On the heap: the parent may go while the box is open, and takes the box with it.
  QPointer<QMessageBox> guard = new QMessageBox(parent);
  QMessageBox& box = *guard;
  box.setWindowTitle(qs(title.empty() ? title_ : title));
  box.setText(qs(text));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
  }
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"},
      {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}};
  for (const auto& [id, caption] : captions)
    if (QAbstractButton* b = box.button(id)) b->setText(QString::fromUtf8(caption));
  fitTitle(box);
  const int result = box.exec();
  delete guard.data();
  switch (result) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
  }
}

std::optional<std::string> MessageBoxPrompt::chooseFile(const FileRequest& r) {
  QFileDialog dialog(messageParent(parent_), qs(r.title));
  dialog.setObjectName(qs(r.name));
  dialog.setNameFilters(qs(r.filter).split(QStringLiteral(";;")));
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (r.folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  }
  if (!r.defaultSuffix.empty()) dialog.setDefaultSuffix(qs(r.defaultSuffix));
  if (!r.initialPath.empty()) dialog.selectFile(qs(r.initialPath));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ss(dialog.selectedFiles().front());
}

}  // namespace corvane
