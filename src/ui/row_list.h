#pragma once
// Every list of rows (holes, layers, samples, tests, report rows) behaves alike: a whole
// row is picked at a time, the rows stand in the order the program gives them, and there
// is no tree decoration.
#include <QTreeWidget>

namespace corvane {

inline void setUpRowList(QTreeWidget* list) {
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
  list->setSortingEnabled(false);
}

}  // namespace corvane
