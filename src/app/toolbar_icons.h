#pragma once
#include <QIcon>

#include "app/commands.h"

namespace corvane {
// The 24 x 24 picture of a command's toolbar button, drawn in code; a blank square for a
// command without a button.
QIcon toolbarIcon(Command command);
}  // namespace corvane
