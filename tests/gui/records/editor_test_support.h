#pragma once
// Shared by the editor window tests: a project with one hole, scripted answers to the
// editors' questions and a pattern source with small pictures.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_page.h"
#include "chart/recording_surface.h"
#include "common/pattern_source.h"
#include "common/prompt.h"
#include "qt_test_support.h"
#include "gui/records/record_editor_context.h"
#include "records/project_session.h"
#include "store/project_database.h"

namespace corvane::test {

class TestPatterns : public PatternSource {
 public:
  explicit TestPatterns(std::vector<std::string> names) : names_(std::move(names)) {}
  Bytes patternImage(const std::string& name) const override {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return png(QColor::fromHsv(static_cast<int>(i * 40 % 360), 200, 200));
    return {};
  }
  std::vector<std::string> patternNames() const override { return names_; }
  Bytes weatheringSymbol(const std::string&) const override { return {}; }

  static Bytes png(const QColor& colour) {
    const QByteArray data = solidPng(colour);
    return Bytes(data.begin(), data.end());
  }

 private:
  std::vector<std::string> names_;
};

// A project file with hole ZK1 (1:100) and everything an editor is opened with.
struct EditorFixture {
  QTemporaryDir dir;
  ScriptedAnswers prompt;
  ProjectSession session{prompt, "editor-test-key"};
  ProjectDatabase& project = session.project();
  TestPatterns patterns{{"砂岩", "泥岩", "粉砂岩"}};
  int redraws = 0;
  int refreshes = 0;
  // The log of ZK1 as the last redraw drew it.
  std::int64_t holeId = 0;
  int page = 1;
  RecordingSurface surface;

  EditorFixture() {
    QVERIFY(project.createFile((dir.path() + "/p.gcs").toStdString()));
    QVERIFY(project.beginSession());
    project.write("INSERT INTO 桩号孔号表 (孔号, 比例, YS, ti) VALUES ('ZK1', 100, '1', '2020-01-01 00:00:00')");
    holeId = project.db().lastInsertRowId();
  }

  void redraw() {
    ++redraws;
    surface = RecordingSurface();
    redrawChart(surface, ChartContext{project, holeId, page, &patterns, nullptr, true});
  }
  std::size_t drawn(const std::string& text) const { return surface.writesOf(text).size(); }

  RecordEditorContext context(double clickY = 0, int page = 1) {
    RecordEditorContext c;
    c.project = &project;
    c.prompt = &prompt;
    c.patterns = &patterns;
    c.currentHole = "ZK1";
    c.pick = PickPoint{clickY, page, 100};
    c.redrawChart = [this] { redraw(); };
    c.refreshList = [this] { ++refreshes; };
    return c;
  }

  // A column of hole ZK1 as stored.
  std::string hole(const std::string& column, const std::string& number = "ZK1") {
    return text("select " + column + " from 桩号孔号表 where 孔号=?", {number});
  }
  std::string text(const std::string& sql, const std::vector<BindValue>& values = {}) {
    return project.db().scalarText(sql, values);
  }
  long long count(const std::string& sql, const std::vector<BindValue>& values = {}) {
    return project.db().scalarInteger(sql, values);
  }
};

// Types text into the focused field key by key, Chinese characters included (QTest's
// own key clicks take Latin-1 only).
inline void typeText(QWidget* field, const QString& text) {
  field->setFocus();
  for (const QChar c : text) {
    if (c == u'\n') {
      QTest::keyClick(field, Qt::Key_Return);
    } else if (c.unicode() < 128) {
      QTest::keyClick(field, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &release);
    }
  }
}

// Finds a child by object name or fails the test.
template <typename T>
T* child(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromUtf8(name));
  if (!w) qFatal("no child %s", name);
  return w;
}

}  // namespace corvane::test
