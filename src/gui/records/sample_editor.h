#pragma once
// The window "取样": adds core samples to the hole on the log, edits the sample nearest
// to the click (and the others through the 序号 spinner) or one chosen in a list.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/records/record_editor_context.h"
#include "records/records.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvane {

class UpDownSpinner;

class SampleEditor : public QDialog {
  Q_OBJECT
 public:
  explicit SampleEditor(RecordEditorContext context, QWidget* parent = nullptr);
  ~SampleEditor() override;

  // False when there is nothing to show (edit at point on a hole without samples, or a
  // list id that no longer exists). The delete mode has no window: use deleteSampleAtPoint.
  bool start(EditorMode mode, std::int64_t listId = 0);
  bool confirm();
  void stepSample(int delta);
  // Typed since the record was shown, the fields emptied or saved.
  bool isModified() const { return modified_; }
  // Esc and the close button: unsaved edits are asked about first.
  void reject() override;

  EditorMode mode() const { return mode_; }
  std::int64_t currentSampleId() const { return currentId_; }

 private:
  void buildWindow();
  void showRecord(const SampleRecord& record);
  void proposeType(bool fromTop);

  RecordEditorContext ctx_;
  bool modified_ = false;
  EditorMode mode_ = EditorMode::Add;
  std::string editorHole_;
  std::vector<SampleRecord> samples_;
  std::int64_t currentId_ = 0;

  QLineEdit* number_;
  QComboBox* type_;
  QLineEdit* position_;
  UpDownSpinner* spinner_;
  QLineEdit* top_;
  QLineEdit* bottom_;
  QLineEdit* strength_;
  QPushButton* confirm_;
  QPushButton* cancel_;
  // The application-wide focus signal reaches this window until its own destructor runs:
  // the base destructors delete the boxes and move the focus while the window is half gone.
  QMetaObject::Connection focusWatch_;
};

}  // namespace corvane
