#pragma once
// Shared by the Qt window tests: a prompt with scripted answers, PNG pictures made on the
// spot, showing a window and a double click on a list row.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractItemView>
#include <QStringList>
#include <QTreeWidget>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "records/project_session.h"
#include "store/project_database.h"

namespace corvane::test {

struct Question {
  std::string text;
  Buttons buttons;
  Icon icon;
};

// Plain messages are answered Ok; questions take the next scripted answer, or the standing
// answer a test gave for every question. Without one, a question nobody scripted fails the
// test (and is cancelled). Files are handed out from a queue. Every message and file
// request is recorded.
class ScriptedAnswers : public Prompt {
 public:
  ScriptedAnswers() = default;
  explicit ScriptedAnswers(Answer standing) : standing(standing) {}

  Answer ask(const std::string& text, Buttons buttons, Icon icon, const std::string&) override {
    asked.push_back({text, buttons, icon});
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (!answers.empty()) {
      const Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (standing) return *standing;
    QTest::qFail(("a question nobody scripted: " + text).c_str(), __FILE__, __LINE__);
    return Answer::Cancel;
  }
  std::optional<std::string> chooseFile(const FileRequest& request) override {
    requests.push_back(request);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Question& q : asked) out.push_back(q.text);
    return out;
  }
  std::string last() const { return asked.empty() ? std::string() : asked.back().text; }

  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> files;
  std::vector<Question> asked;
  std::vector<FileRequest> requests;
  std::optional<Answer> standing;
};

// A new project file in a scratch folder; every question is answered Ok.
struct ScratchProject {
  QTemporaryDir dir;
  ScriptedAnswers prompt{Answer::Ok};
  ProjectSession session{prompt};
  ProjectDatabase& project = session.project();
  std::string path = dir.filePath(QStringLiteral("p.gcs")).toStdString();

  // Creates the file and opens it as the program does.
  bool open() { return project.createFile(path) && project.openFile(path) == OpenError::None; }
};

inline QByteArray pngBytes(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

// A square picture of one colour.
inline QByteArray solidPng(const QColor& colour, int size = 8) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  return pngBytes(image);
}

// Shows the window and waits until it is the active one, as a window the user opened.
inline void showActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

// A list's rows as it shows them (after its filter), whatever widget shows them.
inline int rowCount(const QAbstractItemView* list) { return list->model()->rowCount(); }
inline QString cellText(const QAbstractItemView* list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}
inline QString headerText(const QAbstractItemView* list, int column) {
  return list->model()->headerData(column, Qt::Horizontal).toString();
}
inline QStringList columnTexts(const QAbstractItemView* list, int column) {
  QStringList out;
  for (int r = 0; r < rowCount(list); ++r) out << cellText(list, r, column);
  return out;
}
// The row becomes the current one and, as a click would make it, the selected one.
inline void pickRow(QAbstractItemView* list, int row) {
  list->setCurrentIndex(list->model()->index(row, 0));
}
// The row's place on screen, found through its first shown column (the id may be hidden).
inline QRect rowRect(const QAbstractItemView* list, int row) {
  for (int c = 0; c < list->model()->columnCount(); ++c) {
    const QRect r = list->visualRect(list->model()->index(row, c));
    if (r.isValid() && r.width() > 0) return r;
  }
  return {};
}

// A double click on a row of the list is a press and release followed by the
// double-click event.
inline void doubleClickRow(QAbstractItemView* list, int row) {
  pickRow(list, row);
  const QRect r = rowRect(list, row);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace corvane::test
