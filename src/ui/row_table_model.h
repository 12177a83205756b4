#pragma once
// The one table model of the program's lists (the hole list, the data lists, the report
// lists): the rows the core gives, in the order it gives them, each a record id and one
// text per column. The texts are turned into QStrings only when a row is shown, so a list
// of many thousand rows costs what its visible rows cost.
//
// RowFilter narrows a list to the rows whose chosen columns hold a typed text; it never
// reorders them (every order of the lists is the program's own: the hole order, depth,
// table order, or a column the core sorted by).
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct TableColumn {
  QString heading;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  // Free text that a column may cut short: its whole text is the cell's tooltip.
  bool wholeTextTip = false;
};

struct TableRow {
  std::int64_t id = 0;
  std::vector<std::string> cells;  // one per column, UTF-8
};

class RowTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RowTableModel(std::vector<TableColumn> columns, QObject* parent = nullptr);

  void setRows(std::vector<TableRow> rows);
  const std::vector<TableRow>& rows() const { return rows_; }
  // The row at a model row; null outside the list.
  const TableRow* rowAt(int row) const;
  // The model row of a record id; -1 when it is not listed.
  int rowOfId(std::int64_t id) const;
  const std::vector<TableColumn>& columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // A cell as the list shows it: one line, a line break shown as a blank.
  QString cellText(int row, int column) const;

 private:
  std::vector<TableColumn> columns_;
  std::vector<TableRow> rows_;
};

class RowFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit RowFilter(QObject* parent = nullptr);

  // The columns the typed text is looked for in; none lets every row through.
  void setFilterColumns(std::vector<int> columns);
  const std::vector<int>& filterColumns() const { return columns_; }
  // Rows whose filter columns contain the text (case ignored, blanks around it dropped);
  // an empty text lets every row through.
  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  std::vector<int> columns_;
  QString text_;
};

}  // namespace corvane
