#pragma once
// The list windows "施工资料列表" (construction data, list QQYLBK) and "文字报告结论"
// (conclusions, list JLLBK): the table's rows in table order. A double click or Enter edits
// the selected row; the right-click menu "超级列表框菜单" adds, edits, deletes, and for
// construction data moves rows and sorts them by pile number.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "report/report_tables.h"

class QMenu;
class QTreeView;

namespace corvane {

class ProjectDatabase;
class RowListView;

struct ReportListHooks {
  // Opens the editor: adding (no index) or changing the list's row at index.
  std::function<void(std::optional<int> index)> edit;
};

class ReportListWindow : public QWidget {
  Q_OBJECT
 public:
  ReportListWindow(ProjectDatabase& project, ReportTable table, ReportListHooks hooks,
                   QWidget* parent = nullptr);

  ReportTable table() const { return table_; }
  // Reads the table again, keeping the selected place.
  void fill();
  const std::vector<ReportRow>& rows() const { return rows_; }
  QTreeView* list() const;
  RowListView* rowList() const { return list_; }
  QMenu* menu() const { return menu_; }
  int selectedIndex() const;
  void select(int index);

  void addRow();
  void editSelected();
  void deleteSelected();
  void moveSelected(int delta);
  void sortRows();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ProjectDatabase& project_;
  ReportTable table_;
  ReportListHooks hooks_;
  RowListView* list_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<ReportRow> rows_;
};

}  // namespace corvane
