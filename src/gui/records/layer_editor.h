#pragma once
// The window "分层": adds layers to the hole on the log, edits the layer under the click
// (and its neighbours through the 层序 spinner) or a layer chosen in a list, and deletes
// the layer under the click.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/records/record_editor_context.h"
#include "records/records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace corvane {

class UpDownSpinner;

class LayerEditor : public QDialog {
  Q_OBJECT
 public:
  explicit LayerEditor(RecordEditorContext context, QWidget* parent = nullptr);

  // Prepares the window for a mode (listId: the layer chosen in a list). False when there
  // is nothing to show: no layer under the click, or the delete mode, which asks, deletes
  // and redraws without showing the window.
  bool start(EditorMode mode, std::int64_t listId = 0);

  // "确 定" / "增加/插入": true when the layer was saved.
  bool confirm();
  // The 层序 spinner (edit at point).
  void stepLayer(int delta);
  // A pattern picked in the pattern picker.
  void applyPickedPattern(const std::string& name);

  EditorMode mode() const { return mode_; }
  bool isModified() const { return modified_; }
  // Esc and the close button: unsaved edits are asked about first.
  void reject() override;
  const std::string& currentPattern() const { return currentPattern_; }
  std::int64_t currentLayerId() const { return currentId_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindow();
  void loadWorkingSet();
  void showLayer(const LayerRecord& layer);
  void showPattern(const std::string& name);
  void applyDescriptionRule();
  void clearForNextLayer();
  void openPicker();
  void setModified() { modified_ = true; }

  RecordEditorContext ctx_;
  EditorMode mode_ = EditorMode::Add;
  std::string editorHole_;
  std::vector<LayerRecord> layers_;
  std::int64_t currentId_ = -1;
  std::string currentPattern_;
  QString ruleDescription_;  // the description the pattern was last derived from
  bool modified_ = false;

  QLineEdit* depth_;
  QLineEdit* number_;
  QLineEdit* recovery_;
  QComboBox* type_;
  QLineEdit* position_;
  UpDownSpinner* spinner_;
  QPlainTextEdit* description_;
  QFrame* patternButton_;
  QLabel* preview_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace corvane
