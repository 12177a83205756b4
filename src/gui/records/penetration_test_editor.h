#pragma once
// The window of standard penetration tests: adds tests to the hole on the log, edits the
// test nearest to the click or one chosen in a list, and proposes the corrected blow
// count from the rod length.
#include <QDialog>
#include <cstdint>
#include <string>

#include "gui/records/record_editor_context.h"

class QLineEdit;
class QPushButton;

namespace corvane {

class PenetrationTestEditor : public QDialog {
  Q_OBJECT
 public:
  explicit PenetrationTestEditor(RecordEditorContext context, QWidget* parent = nullptr);

  // False when there is nothing to show. The delete mode has no window: use
  // deletePenetrationTestAtPoint.
  bool start(EditorMode mode, std::int64_t listId = 0);
  bool confirm();
  // Typed since the record was shown, the fields emptied or saved.
  bool isModified() const { return modified_; }
  // Esc and the close button: unsaved edits are asked about first.
  void reject() override;

  EditorMode mode() const { return mode_; }
  std::int64_t currentTestId() const { return currentId_; }

 private:
  void buildWindow();
  void proposeCorrected();

  RecordEditorContext ctx_;
  EditorMode mode_ = EditorMode::Add;
  std::string editorHole_;
  std::int64_t currentId_ = 0;
  bool modified_ = false;

  QLineEdit* top_;
  QLineEdit* bottom_;
  QLineEdit* blows_;
  QLineEdit* corrected_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace corvane
