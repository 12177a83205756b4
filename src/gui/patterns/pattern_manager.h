#pragma once
// "岩土花纹" from the settings menu: shows the patterns by name, imports a picture file as
// a new pattern and deletes the patterns the user imported.
#include <QDialog>
#include <QImage>
#include <memory>

#include "patterns/pattern_manager_model.h"

class QComboBox;
class QPushButton;

namespace corvane {

class PatternLibrary;
class MessageBoxPrompt;

class PatternPreview : public QWidget {
 public:
  explicit PatternPreview(QWidget* parent);
  void setPicture(QImage picture);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage picture_;
};

class PatternManager : public QDialog {
  Q_OBJECT
 public:
  // prompt answers the questions and the file dialog; null means message boxes over this
  // window.
  PatternManager(PatternLibrary& library, Prompt* prompt = nullptr, QWidget* parent = nullptr);
  ~PatternManager() override;

  static void openPatternManager(PatternLibrary& library, QWidget* parent = nullptr);

  QComboBox* nameBox() const { return nameBox_; }
  PatternPreview* preview() const { return preview_; }
  QPushButton* importButton() const { return importButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  const PatternManagerModel& model() const { return *model_; }

  void done(int result) override;

 private:
  void refill();
  void showName(const QString& name);

  std::unique_ptr<MessageBoxPrompt> ownPrompt_;
  std::unique_ptr<PatternManagerModel> model_;
  QComboBox* nameBox_ = nullptr;
  PatternPreview* preview_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  bool closed_ = false;
};

}  // namespace corvane
