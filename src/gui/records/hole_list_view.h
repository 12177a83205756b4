#pragma once
// The child window "钻孔列表": every hole with its header and derived data in the list
// ZKLBK. A row is opened on the chart by double click or Enter and deleted by Delete; a
// click on a column header sorts by that column's stored values.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "records/hole_list.h"

class QTreeWidget;

namespace corvane {

class HoleOrder;
class ProjectDatabase;

struct HoleListContext {
  ProjectDatabase& project;
  HoleOrder& order;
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

  QTreeWidget* list() const { return list_; }
  const std::vector<HoleListRow>& rows() const { return rows_; }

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
  QTreeWidget* list_ = nullptr;
  std::vector<HoleListRow> rows_;
  int sortedColumn_ = -1;
};

}  // namespace corvane
