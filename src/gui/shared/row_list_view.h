#pragma once
// A list of rows as every list of the program behaves (the hole list, the data lists, the
// report lists): a view over RowTableModel in which a whole row is picked at a time, the
// rows stand in the order the program gives them, and the first column is the hidden
// record id. A list given filter columns has a filter box above it that narrows the rows
// as one types; Ctrl+F reaches it from the list, Enter or Down goes back to the rows, Esc
// empties it.
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

#include "ui/row_table_model.h"

class QLineEdit;
class QTreeView;

namespace corvane {

class RowListView : public QWidget {
  Q_OBJECT
 public:
  // listName: the object name of the list control ("ZKLBK", "FCLBK", ...).
  RowListView(const QString& listName, std::vector<TableColumn> columns, QWidget* parent = nullptr);

  QTreeView* view() const { return view_; }
  QLineEdit* filterBox() const { return filterBox_; }
  RowTableModel* model() const { return model_; }
  RowFilter* filter() const { return filter_; }

  // The columns the filter box looks in, and what the empty box says. Without columns the
  // list has no filter box.
  void setFilterColumns(std::vector<int> columns, const QString& placeholder);
  // Puts the keyboard into the filter box, its text selected.
  void focusFilter();

  // Replaces the rows. The record that was selected stays selected when it is still
  // listed; otherwise the first shown row becomes the current one, unselected.
  void setRows(std::vector<TableRow> rows);

  // Rows shown, after the filter.
  int shownRowCount() const;
  // The model row of a shown row, and back; -1 outside.
  int modelRow(int shownRow) const;
  int shownRow(int modelRow) const;
  // The selected row (the current row when it is selected, else the first selected);
  // -1 when none is.
  int selectedIndex() const;
  const TableRow* selectedRow() const;
  // 0 when no row is selected.
  std::int64_t selectedId() const;
  // Makes a model row the current, selected row and scrolls it into view; a filter that
  // hides it is emptied first.
  void selectRow(int modelRow);

  // Each shown column as wide as its heading and the texts of its first rows need, never
  // narrower than designed (a designed width of 0 hides the column). With maxFreeText, a
  // column of free text (TableColumn::wholeTextTip) takes what the other columns leave of
  // the list's width, up to maxFreeText, so that the columns after it stay in view; its
  // tooltip shows the whole text.
  void fitColumns(const std::vector<int>& designedWidths, int maxFreeText = 0);

 signals:
  // A double click on a row (model row).
  void rowActivated(int modelRow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void firstRowCurrent();
  QModelIndex rowIndex(int shownRow) const;
  bool isFreeText(int column) const;
  void fitFreeText();

  QTreeView* view_ = nullptr;
  QLineEdit* filterBox_ = nullptr;
  RowTableModel* model_ = nullptr;
  RowFilter* filter_ = nullptr;
  std::vector<int> designed_;
  int maxFreeText_ = 0;
  std::map<int, int> freeTextNeeds_;  // column -> width its texts need
};

}  // namespace corvane
