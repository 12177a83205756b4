#pragma once
// The program is Chinese whatever the desktop's language: Qt's own dialogs, buttons and
// menus (file dialogs, message box buttons, the child windows' system menu) are too.
class QCoreApplication;

namespace corvane {

// Installs Qt's Chinese translation from the system's Qt translations. False when it is
// not installed; the standard dialogs then stay in English.
bool installChineseTranslation(QCoreApplication& app);

}  // namespace corvane
