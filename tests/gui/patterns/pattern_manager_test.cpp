// The pattern manager window: its controls, the preview, and the import and delete
// buttons answered by a scripted prompt.
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

#include "common/app_settings.h"
#include "gui/patterns/pattern_manager.h"
#include "patterns/pattern_library.h"
#include "qt_test_support.h"
#include "store/sql_database.h"
#include "ui/qt_text.h"

using namespace corvane;

namespace {

// Questions nobody scripted are answered Ok.
struct Scripted : test::ScriptedAnswers {
  // Any question nobody scripted gets Ok.
  Scripted() : ScriptedAnswers(Answer::Ok) {}
};

// A solid picture of one colour, at test::solidPng's default size.
QByteArray png(QColor c) { return test::solidPng(c); }

// Rows 1..128 black "p<id>" (128 is 粉砂岩), row 129 red "自定义".
QString makeStore(const QTemporaryDir& dir) {
  // The store file lies in the slot's temporary folder.
  const QString path = dir.filePath(QStringLiteral("YXHW.DLL"));
  SqlDatabase db;
  // An empty path makes every test that uses the store fail.
  if (!db.open(ss(path), patternStoreKey(), OpenMode::CreateIfMissing) ||
      !db.execute("CREATE TABLE 花纹表 (id INTEGER PRIMARY KEY AUTOINCREMENT, 岩性定名 TEXT, 花纹 BLOB)") ||
      !db.beginTransaction())
    return {};
  // Encoded once and shared by all rows.
  const QByteArray black = png(Qt::black), red = png(Qt::red);
  // Ids are given explicitly so each row's id equals its loop number.
  for (int id = 1; id <= 129; ++id) {
    const std::string name = id == 128 ? "粉砂岩" : id == 129 ? "自定义" : "p" + std::to_string(id);
    // Only row 129 is red, so a red preview proves that row is the one shown.
    const QByteArray& img = id == 129 ? red : black;
    if (!db.execute("INSERT INTO 花纹表 VALUES (?1, ?2, ?3)",
                    {id, name, BindValue::blob(Bytes(img.begin(), img.end()))}))
      return {};
  }
  // Nothing is kept unless the transaction commits; an empty path comes back otherwise.
  return db.commitTransaction() ? path : QString();
}

// Reads the pixel at (32, 32) of the 64 by 64 preview; the pictures are solid, so one pixel gives
// the colour of the whole picture.
QColor previewColour(PatternManager& w) { return QColor(w.preview()->picture().pixel(32, 32)); }

}  // namespace

class PatternManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndFilling() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    Scripted prompt;
    PatternManager w(lib, &prompt);
    QCOMPARE(w.windowTitle(), QStringLiteral("岩土花纹"));
    QCOMPARE(w.nameBox()->objectName(), QStringLiteral("HWZHK"));
    QCOMPARE(w.preview()->objectName(), QStringLiteral("HB_HW1"));
    QCOMPARE(w.preview()->size(), QSize(64, 64));
    QCOMPARE(w.importButton()->text(), QStringLiteral("导 入"));
    QCOMPARE(w.deleteButton()->text(), QStringLiteral("删 除"));
    QVERIFY(w.findChild<QGroupBox*>()->title() == QStringLiteral("充填花纹"));
    bool labelled = false;
    for (QLabel* l : w.findChildren<QLabel*>()) labelled |= l->text() == QStringLiteral("岩土名称");
    QVERIFY(labelled);

    // 129 names, and the box opens on the last row, 自定义, whose picture is red.
    QCOMPARE(w.nameBox()->count(), 129);
    QCOMPARE(w.nameBox()->currentText(), QStringLiteral("自定义"));
    QCOMPARE(previewColour(w), QColor(Qt::red));
    // Choosing the first name shows row id 1 and its black picture.
    w.nameBox()->setCurrentIndex(0);
    QCOMPARE(w.model().shownId(), std::optional<std::int64_t>(1));
    QCOMPARE(previewColour(w), QColor(Qt::black));
    // With CORVANE_SAVE_PICTURES set, a picture of the window is saved there for a person to look
    // at.
    const QString folder = qEnvironmentVariable("CORVANE_SAVE_PICTURES");
    if (!folder.isEmpty()) w.grab().save(folder + QStringLiteral("/manager.png"));
  }

  void importShowsTheNewPattern() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    Scripted prompt;
    PatternManager w(lib, &prompt);
    // A file that is no picture: stored, and the preview stays white.
    const QString junk = dir.filePath(QStringLiteral("it's \"junk\".gif"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    prompt.files.push_back(ss(junk));
    // One file request, titled 导入花纹, which the queued name answers.
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    QCOMPARE(prompt.requests.size(), size_t(1));
    QCOMPARE(prompt.requests[0].title, std::string("导入花纹"));
    // The import adds a name to the 129.
    QCOMPARE(w.nameBox()->count(), 130);
    QCOMPARE(w.nameBox()->currentText(), QStringLiteral("it's \"junk\""));
    QCOMPARE(previewColour(w), QColor(Qt::white));
    // The import asks nothing and warns of nothing.
    QVERIFY(prompt.asked.empty());

    // A name that exists: the box shows it with the first row's picture.
    const QString again = dir.filePath(QStringLiteral("粉砂岩.png"));
    QFile g(again);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(png(Qt::green));
    g.close();
    prompt.files.push_back(ss(again));
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    QCOMPARE(w.nameBox()->currentText(), QStringLiteral("粉砂岩"));
    // The box shows the row the store already had, id 128, not the imported green picture.
    QCOMPARE(w.model().shownId(), std::optional<std::int64_t>(128));
    QCOMPARE(previewColour(w), QColor(Qt::black));
  }

  void deleteAsksAndProtects() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    Scripted prompt;
    PatternManager w(lib, &prompt);
    // The confirmation is answered Yes.
    prompt.answers = {Answer::Yes};
    QTest::mouseClick(w.deleteButton(), Qt::LeftButton);
    QCOMPARE(prompt.texts(), std::vector<std::string>{"是否删除岩土花纹：自定义？"});
    // Row 129 is gone and the box moves to 粉砂岩, now the last row.
    QCOMPARE(w.nameBox()->count(), 128);
    QCOMPARE(w.nameBox()->currentText(), QStringLiteral("粉砂岩"));

    prompt.asked.clear();
    // For 粉砂岩 (id 128) the confirmation is answered Yes, yet a warning follows and the row stays.
    prompt.answers = {Answer::Yes};
    QTest::mouseClick(w.deleteButton(), Qt::LeftButton);
    QCOMPARE(prompt.texts(), (std::vector<std::string>{"是否删除岩土花纹：粉砂岩？", "程序自带岩土花纹不可删除！"}));
    QCOMPARE(prompt.asked.back().icon, Icon::Warning);
    QCOMPARE(w.nameBox()->count(), 128);
  }

  void closingReloadsTheLibrary() {
    QTemporaryDir dir;
    const QString path = makeStore(dir);
    PatternLibrary lib(PatternPaths{ss(path), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    Scripted prompt;
    PatternManager w(lib, &prompt);
    w.show();
    {
      SqlDatabase db;
      QVERIFY(db.open(ss(path), patternStoreKey(), OpenMode::ReadWrite));
      QVERIFY(db.execute("INSERT INTO 花纹表 (岩性定名, 花纹) VALUES (?1, ?2)", {std::string("外部"), BindValue::blob({})}));
    }
    // The library does not see the new row while the window is open.
    QCOMPARE(lib.names().size(), size_t(129));
    w.close();
    // Closing the window reloads the library, and the row added from outside comes last.
    QCOMPARE(lib.names().size(), size_t(130));
    QCOMPARE(lib.names().back(), std::string("外部"));
  }
};

QTEST_MAIN(PatternManagerTest)
#include "pattern_manager_test.moc"
