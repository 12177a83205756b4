/*
 * PatternPreview paints a white square with a picture stretched over it. PatternManager puts a
 * PatternManagerModel behind the names combo and the preview. After a successful import or delete,
 * refill rebuilds the list from the model. Choosing a name passes it to the model, and the preview
 * then shows the model's image. done closes the model once, however the window ends.
 */
#include "gui/patterns/pattern_manager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include "common/app_settings.h"
#include "gui/patterns/pattern_image.h"
#include "patterns/pattern_library.h"
#include "ui/message_box_prompt.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {
constexpr int kPreviewSize = 64;
}

PatternPreview::PatternPreview(QWidget* parent) : QWidget(parent) {
  setFixedSize(kPreviewSize, kPreviewSize);
}

void PatternPreview::setPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void PatternPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) p.drawImage(rect(), picture_);
}

PatternManager::PatternManager(PatternLibrary& library, Prompt* prompt, QWidget* parent)
    : QDialog(parent) {
  // Without a given prompt the dialog makes its own. ownPrompt_ is declared before model_, so it
  // is destroyed after the model that holds a reference to it.
  if (!prompt) {
    ownPrompt_ = std::make_unique<MessageBoxPrompt>(this, kProgramTitle);
    prompt = ownPrompt_.get();
  }
  model_ = std::make_unique<PatternManagerModel>(library, *prompt);

  setWindowTitle(QStringLiteral("岩土花纹"));
  setFixedSize(339, 122);

  auto* label = new QLabel(QStringLiteral("岩土名称"), this);
  label->setGeometry(12, 18, 60, 20);
  nameBox_ = new QComboBox(this);
  nameBox_->setObjectName(QStringLiteral("HWZHK"));
  nameBox_->setGeometry(76, 16, 150, 24);
  nameBox_->setMaxVisibleItems(20);
  label->setBuddy(nameBox_);

  auto* group = new QGroupBox(QStringLiteral("充填花纹"), this);
  group->setGeometry(240, 6, 90, 104);
  preview_ = new PatternPreview(group);
  preview_->setObjectName(QStringLiteral("HB_HW1"));
  preview_->move(13, 28);

  importButton_ = new QPushButton(QStringLiteral("导 入"), this);
  importButton_->setGeometry(40, 70, 80, 28);
  deleteButton_ = new QPushButton(QStringLiteral("删 除"), this);
  deleteButton_->setGeometry(140, 70, 80, 28);

  connect(nameBox_, &QComboBox::currentTextChanged, this, &PatternManager::showName);
  connect(importButton_, &QPushButton::clicked, this, [this] {
    if (model_->importPattern()) refill();
  });
  connect(deleteButton_, &QPushButton::clicked, this, [this] {
    if (model_->deleteShown()) refill();
  });

  // fill comes before refill, which reads the model's items.
  model_->fill();
  refill();
}

PatternManager::~PatternManager() = default;

void PatternManager::openPatternManager(PatternLibrary& library, QWidget* parent) {
  PatternManager manager(library, nullptr, parent);
  manager.exec();
}

void PatternManager::refill() {
  {
    // Blocked so that clearing and re-adding the names does not call showName for each change; the
    // preview is then set once from the model's shown image.
    const QSignalBlocker block(nameBox_);
    nameBox_->clear();
    for (const std::string& n : model_->items()) nameBox_->addItem(qs(n));
    nameBox_->setCurrentIndex(nameBox_->count() - 1);
  }
  preview_->setPicture(patternPicture(model_->shownImage(), kPreviewSize, kPreviewSize));
  // Delete is offered only while the list has a name.
  deleteButton_->setEnabled(!model_->items().empty());
}

void PatternManager::showName(const QString& name) {
  model_->show(ss(name));
  preview_->setPicture(patternPicture(model_->shownImage(), kPreviewSize, kPreviewSize));
}

void PatternManager::done(int result) {
  // However the window closes, the library reloads so the names list and the picker
  // show the change.
  if (!closed_) {
    closed_ = true;
    model_->close();
  }
  QDialog::done(result);
}

}  // namespace corvane
