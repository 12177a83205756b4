#pragma once
// Column widths of the report-style lists: never narrower than the width the list is
// designed with, and wide enough for the title and every text in the font in use (a date
// such as 2026年01月05日 must not be cut off).
#include <vector>

class QTreeWidget;

namespace corvane {

// Widens each shown column to its contents; a width of 0 keeps the column hidden.
void fitColumns(QTreeWidget* list, const std::vector<int>& designedWidths);

}  // namespace corvane
