#pragma once
#include <QIcon>

namespace corvane {
// The 24 x 24 picture of the toolbar button at a position, drawn in code.
QIcon toolbarIcon(int position);
}  // namespace corvane
