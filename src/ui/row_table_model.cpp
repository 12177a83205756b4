/*
 * Holds a fixed list of columns and a list of rows that setRows replaces as a whole, and answers
 * Qt's display, alignment and tooltip roles from them, turning a cell's UTF-8 into a QString only
 * when it is asked for. cellText is the single place where a cell becomes one line of text.
 * RowFilter sits between the model and a view and matches its trimmed text, case ignored, against
 * that same one-line text in the chosen columns. A change of filter columns or text re-runs the
 * row filter.
 */
#include "ui/row_table_model.h"

#include "ui/qt_text.h"

namespace corvane {

RowTableModel::RowTableModel(std::vector<TableColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// The reset around the swap makes attached views and proxies drop every index they hold and read
// the rows again.
void RowTableModel::setRows(std::vector<TableRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

const TableRow* RowTableModel::rowAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)]
                                                           : nullptr;
}

int RowTableModel::rowOfId(std::int64_t id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

int RowTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString RowTableModel::cellText(int row, int column) const {
  const TableRow* r = rowAt(row);
  if (!r || column < 0 || column >= static_cast<int>(r->cells.size())) return {};
  QString text = qs(r->cells[static_cast<std::size_t>(column)]);
  // The check spares the replace calls for the usual one-line cell; "\r\n" goes first so that
  // "a\r\nb" becomes "a b" and not "a  b".
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  }
  return text;
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const {
  // A row outside the list needs no check here: rowAt then gives null and cellText returns an
  // empty text.
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
  const TableColumn& column = columns_[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return static_cast<int>(column.align);
    case Qt::ToolTipRole:
      // The tooltip keeps the cell's line breaks, unlike the shown text; an empty cell gets no
      // tooltip.
      if (!column.wholeTextTip) return {};
      if (const TableRow* r = rowAt(index.row()); r && index.column() < static_cast<int>(r->cells.size())) {
        const QString text = qs(r->cells[static_cast<std::size_t>(index.column())]);
        if (!text.isEmpty()) return text;
      }
      return {};
    default:
      return {};
  }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  const TableColumn& column = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return column.heading;
  if (role == Qt::TextAlignmentRole) return static_cast<int>(column.align);
  return {};
}

RowFilter::RowFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  // With dynamic filtering off, changed source data is not re-filtered by itself; setFilterColumns
  // and setText re-run the filter.
  setDynamicSortFilter(false);
}

void RowFilter::setFilterColumns(std::vector<int> columns) {
  columns_ = std::move(columns);
  invalidateRowsFilter();
}

void RowFilter::setText(const QString& text) {
  const QString t = text.trimmed();
  // Comparing the trimmed text skips a re-filter when only surrounding blanks changed, as "abc "
  // after "abc".
  if (t == text_) return;
  text_ = t;
  invalidateRowsFilter();
}

bool RowFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (text_.isEmpty() || columns_.empty()) return true;
  const auto* model = qobject_cast<const RowTableModel*>(sourceModel());
  for (int c : columns_) {
    // Matching on cellText means a line break in a cell matches a typed blank.
    const QString cell = model ? model->cellText(sourceRow, c)
                               : sourceModel()->index(sourceRow, c, sourceParent).data().toString();
    if (cell.contains(text_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace corvane
