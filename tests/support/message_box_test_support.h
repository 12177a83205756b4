#pragma once
// Shared by the window tests that run with real message boxes: the boxes as the program
// shows them, and a user who answers each one after reading it for a while.
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/message_box_prompt.h"

namespace corvane::test {

// Message boxes as the program shows them, with the files a test hands out.
class BoxesWithFiles : public MessageBoxPrompt {
 public:
  std::optional<std::string> chooseFile(const FileRequest&) override {
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  std::deque<std::string> files;
};

// What stood in front when a message was answered.
struct Answered {
  QString text;
  QWidget* parent = nullptr;  // only compared: it may be gone by now
  QString parentName;
  bool progressShown = false;
};

// Answers every message box with Enter after it has stood open for a while (longer than a
// progress window waits before it shows); whatever else is in front gets the Enter too,
// as a user's key would, so a window that comes over a box shows in the record.
class SlowAnswerer : public QObject {
 public:
  explicit SlowAnswerer(int afterMs = 800) {
    timer_.setInterval(afterMs);
    connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
    timer_.start();
  }
  std::vector<Answered> answered;
  QStringList inFront;  // class names of the windows that got an Enter

 private:
  void answer() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front || ++ticks_ > 40) return;
    bool progress = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (qobject_cast<QProgressDialog*>(w) || w->objectName() == "JobProgress"))
        progress = true;
    inFront << QString::fromLatin1(front->metaObject()->className());
    if (auto* box = qobject_cast<QMessageBox*>(front))
      answered.push_back({box->text(), box->parentWidget(),
                          box->parentWidget() ? box->parentWidget()->objectName() : QString(),
                          progress});
    QTest::keyClick(front, Qt::Key_Return);
  }
  QTimer timer_;
  int ticks_ = 0;
};

}  // namespace corvane::test
