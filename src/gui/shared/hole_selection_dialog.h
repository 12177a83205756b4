#pragma once
// The dialog "请选择钻芯孔": the list of holes from which the user picks the hole to show
// (go-to mode) or the holes to print. It lists the open project's holes; the
// caller says what a choice does.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "exchange/hole_selection.h"

class QPushButton;
class QTreeWidget;

namespace corvane {

class ProjectSession;
class SqlDatabase;

struct HoleSelectionContext {
  // The open project; in the go-to mode its hole on show is the row selected at opening.
  ProjectSession& session;
  // The print selection that the print-selection mode stores.
  std::vector<PrintHole>& printHoles;
  // Go-to mode: the chosen row's hole becomes current and the chart shows its first page.
  std::function<void(const SelectionRow&)> goTo;
  // Before the open project is listed: the main window shows the project in its caption.
  std::function<void()> beforeListing;
  // Import mode: the other project, and what "确 定" does with the selected rows.
  SqlDatabase* otherProject = nullptr;
  std::function<void(const std::vector<SelectionRow>&)> import{};
};

class HoleSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  HoleSelectionDialog(HoleSelectionContext context, QWidget* parent);

  // Lists the holes for the mode and sizes the window for it. Modal in the import mode
  // (returns when the dialog closed), modeless otherwise.
  void open(SelectionMode mode);
  void open() override { open(SelectionMode::GoTo); }

  QTreeWidget* list() const { return list_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  const std::vector<SelectionRow>& rows() const { return rows_; }
  SelectionMode openedMode() const { return openedMode_; }

 private:
  std::vector<SelectionRow> selectedRows() const;
  void confirm();
  void rowActivated();

  HoleSelectionContext context_;
  SelectionMode openedMode_ = SelectionMode::GoTo;
  QTreeWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<SelectionRow> rows_;
};

}  // namespace corvane
