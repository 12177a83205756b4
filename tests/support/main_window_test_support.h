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
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#endif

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

// The example project in a folder of its own, made once for a test case.
class DemoFile {
 public:
  // Empty when the project was written, else why not.
  std::string make() {
    ScriptedAnswers prompt;
    std::string error;
    if (makeDemoProject(path(), prompt, error)) return {};
    return error.empty() ? std::string("the example project was not written") : error;
  }
  std::string path() const { return dir_.filePath(QStringLiteral("demo.gcs")).toStdString(); }
  QString folderFile(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace corvane::test
