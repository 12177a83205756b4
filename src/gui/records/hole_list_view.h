#pragma once
// The child window "钻孔列表": every hole with its header and derived data in the list
// ZKLBK. A row is opened on the chart by double click or Enter and deleted by Delete; a
// click on a column header sorts by that column's stored values; the filter box above the
// list (Ctrl+F) narrows it to the holes whose number holds the typed text.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "records/hole_list.h"

class QTreeView;

namespace corvane {

class ProjectSession;
class RowListView;

struct HoleListContext {
  ProjectSession& session;
  // The row's hole becomes current at its place in the order; the main window goes back
  // to the chart view, which closes this window.
  std::function<void(const HoleListRow& row, int position)> open;
  // Deletes the hole after asking; true when it was deleted (the list is filled again).
  std::function<bool(const std::string& holeNumber)> remove;
};

class HoleListView : public QWidget {
  Q_OBJECT
 public:
  // The tag by which the main window finds and closes its list windows.
  static constexpr const char* kTag = "钻孔";

  HoleListView(HoleListContext context, QWidget* parent = nullptr);

  // The holes in the hole order, numbered from 1, with values computed now.
  void fill();
  // A click on a column header.
  void sortBy(int column);

  QTreeView* list() const;
  RowListView* rowList() const { return rows_; }
  const std::vector<HoleListRow>& rows() const { return holes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kNumberColumn = 4;  // "孔号": the hole order
  void showRows(std::vector<HoleListRow> rows);
  // Qt's sort arrow on the column the rows are ordered by; none for -1.
  void showSortedBy(int column);
  void openSelected();
  void deleteSelected();
  const HoleListRow* selectedRow() const;

  HoleListContext context_;
  RowListView* rows_ = nullptr;
  std::vector<HoleListRow> holes_;  // in the order the list shows them
  int sortedColumn_ = -1;
  int pressedKey_ = 0;  // Enter or Delete pressed in the list and not yet released
};

}  // namespace corvane
