#pragma once
// Shared by the tests that drive the whole main window: a new project made through the menu.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "app/add_hole_dialog.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "qt_test_support.h"

namespace corvane::test {

// Answers the window "增加新孔" with a hole number as soon as it opens.
inline void answerAddHole(const QString& number) {
  QTimer::singleShot(0, [number] {
    auto* d = qobject_cast<AddHoleDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    d->numberBox()->setText(number);
    d->okButton()->click();
    if (d->isVisible()) d->reject();
  });
}

// A new project at path whose first hole is ZK1, made through the menu.
inline void newProjectWithHole(MainWindow& w, ScriptedAnswers& prompt, const std::string& path) {
  prompt.files.push_back(path);
  answerAddHole(QStringLiteral("ZK1"));
  w.commands().action(Command::NewProject)->trigger();
}

}  // namespace corvane::test
