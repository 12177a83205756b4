#pragma once
// The editor "检测桩的设计施工资料表" (caption "自定义结论" on conclusions): one row of the
// construction data (panel TPK0, fields BJ1 ... BJ10) or of the conclusions (panel TPK1,
// fields BJ11 ... BJ17), added or changed; "上一根桩" / "下一根桩" step through the list it
// was opened from; the button TXAN1 imports rows from a spreadsheet file.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "report/report_tables.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvane {

class ProjectDatabase;

struct ReportEditorHooks {
  // The rows of the list window the editor was opened from; null when it is not open.
  std::function<const std::vector<ReportRow>*()> listRows;
  // After a change: refill the list window when it is open.
  std::function<void()> refreshList;
};

class ReportEditor : public QDialog {
  Q_OBJECT
 public:
  // listIndex: changing the list's row at that index; nullopt: adding a row.
  ReportEditor(ProjectDatabase& project, ReportTable table, std::optional<int> listIndex,
               ReportEditorHooks hooks, QWidget* parent = nullptr);

  QLineEdit* field(int number) const;  // BJ1 ... BJ17
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* newButton() const { return new_; }
  QPushButton* confirmButton() const { return confirm_; }
  QToolButton* importButton() const { return import_; }
  // "按检测数据填写" (conclusions only).
  QPushButton* draftButton() const { return draft_; }
  bool adding() const { return !editedId_; }
  // Rows were imported: the caller runs the menu command again, which now shows the list.
  bool importedRows() const { return importedRows_; }

  // Writes the fields; true when they were kept. confirm() then refreshes the list and
  // closes.
  bool save();
  void confirm();
  void step(int delta);
  void clearForNew();
  void importSheet();
  // Fills the conclusion fields of the pile in BJ11 as its test data suggest (the
  // integrity class stays as typed). Nothing is written until "确定".
  void fillFromTestData();

  // Typed since the fields were filled, emptied or saved.
  bool isModified() const { return modified_; }

  // Esc and the close button: unsaved edits are asked about first.
  void reject() override;

 private:
  // Unsaved edits before they would be lost: asked about; false keeps everything as it is.
  bool settle();
  void loadListRow(int index);
  std::vector<QLineEdit*>& fields() { return fields_; }

  ProjectDatabase& project_;
  ReportTable table_;
  ReportEditorHooks hooks_;
  std::optional<int> listIndex_;
  std::optional<std::int64_t> editedId_;
  std::vector<QLineEdit*> fields_;      // the fields of the panel shown
  QPushButton* draft_ = nullptr;
  std::vector<QLineEdit*> allFields_;   // BJ1 ... BJ17
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QToolButton* import_ = nullptr;
  bool importedRows_ = false;
  bool modified_ = false;
};

}  // namespace corvane
