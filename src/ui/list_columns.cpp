#include "ui/list_columns.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace corvane {

void fitColumns(QTreeWidget* list, const std::vector<int>& designedWidths) {
  const int n = std::min<int>(list->columnCount(), static_cast<int>(designedWidths.size()));
  for (int i = 0; i < n; ++i) {
    if (designedWidths[i] <= 0 || list->isColumnHidden(i)) continue;
    // Sized by the rows' texts and the header's own hint (title, margins, sort arrow).
    list->resizeColumnToContents(i);
    const int needed = std::max(list->header()->sectionSizeHint(i), list->columnWidth(i));
    list->setColumnWidth(i, std::max(designedWidths[i], needed));
  }
}

}  // namespace corvane
