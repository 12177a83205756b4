// "最近打开的工程" under 文件: projects opened or created are listed newest first and kept
// for the next start, picking one opens it (after the question about unsaved changes),
// one whose file is gone is dropped with a message and nothing else changes, and the
// desktop's recent list hears of each project.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/recent_projects_menu.h"
#include "common/recent_files.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "ui/qt_text.h"

using namespace corvane;
using namespace corvane::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The entries of the menu as the user sees them, after it was opened.
QStringList entries(MainWindow& w) {
  QMenu* menu = w.commands().recentMenu();
  emit menu->aboutToShow();
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << (a->isEnabled() ? a->text() : u("(off) ") + a->text());
  return texts;
}

QAction* entry(MainWindow& w, const QString& text) {
  QMenu* menu = w.commands().recentMenu();
  emit menu->aboutToShow();
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class RecentProjectsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir;
  QString a, b;

  QString item(int n, const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("&%1 %2  [%3]").arg(n).arg(info.fileName(), info.path());
  }

  void makeProject(const QString& path) {
    ScriptedAnswers prompt(Answer::Ok);
    ProjectDatabase project(prompt);
    QVERIFY(project.createFile(ss(path)));
  }

 private slots:
  void initTestCase() {
    // The settings and the desktop's list of this test only.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    a = dir.filePath(u("甲 & 乙.gcs"));
    b = dir.filePath(QStringLiteral("b.gcs"));
    makeProject(a);
    makeProject(b);
  }

  void init() { QFile::remove(dir.filePath(QStringLiteral("config/corvane/corvane.conf"))); }

  // Copies of the program that open projects at the same moment each keep theirs: the list
  // is read, changed and written back under a lock.
  void simultaneousCopiesLoseNoEntry() {
    const QString settings = dir.filePath(QStringLiteral("config/corvane/race.conf"));
    std::vector<std::thread> copies;
    for (int i = 0; i < 8; ++i)
      copies.emplace_back([&, i] {
        RecentProjectsMenu::update(settings, [&](RecentProjects& list) {
          list.add("/projects/" + std::to_string(i) + ".gcs");
        });
      });
    for (std::thread& t : copies) t.join();
    QSettings kept(settings, QSettings::IniFormat);
    QCOMPARE(kept.value(QStringLiteral("recent/projects")).toStringList().size(), 8);
    QVERIFY(!QFile::exists(settings + QStringLiteral(".recent-lock")));
  }

  void openedProjectsNewestFirstAndKept() {
    {
      ScriptedAnswers prompt(Answer::No);
      MainWindow w(&prompt);
      w.show();
      w.startUp({});
      QCOMPARE(entries(w), QStringList{u("(off) （无）")});
      QVERIFY(w.lifecycle().openProject(ss(a)));
      QVERIFY(w.lifecycle().openProject(ss(b)));
      // Opened again: moves up, listed once.
      QVERIFY(w.lifecycle().openProject(ss(a)));
      // "&" in a name shows as it is, not as a keyboard mark.
      QCOMPARE(entries(w), (QStringList{item(1, a).replace(u(" & "), u(" && ")), item(2, b), u("清除列表")}));
      w.close();
    }
    // The next start of the program.
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QCOMPARE(entries(w).size(), 3);
    QCOMPARE(entries(w)[1], item(2, b));

    // The desktop's list has both, as Corvane projects.
    const QString xbel = dir.filePath(QStringLiteral("data/recently-used.xbel"));
    QFile f(xbel);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains(qs(fileUri(ss(a)))));
    QVERIFY(text.contains(qs(fileUri(ss(b)))));
    QVERIFY(text.contains(u("application/x-corvane-project")));

    // 清除列表
    entry(w, u("清除列表"))->trigger();
    QCOMPARE(entries(w), QStringList{u("(off) （无）")});
    w.close();
  }

  void newProjectIsListed() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    const QString created = dir.filePath(QStringLiteral("new.gcs"));
    newProjectWithHole(w, prompt, ss(created));
    QVERIFY(w.project().isOpen());
    QCOMPARE(entries(w).value(0), item(1, created));
    w.close();
  }

  void pickingAnEntryOpensIt() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QVERIFY(w.lifecycle().openProject(ss(b)));
    QVERIFY(w.lifecycle().openProject(ss(a)));
    QAction* second = entry(w, item(2, b));
    QVERIFY(second);
    second->trigger();
    QCOMPARE(w.project().path(), ss(b));
    QCOMPARE(entries(w).value(0), item(1, b));
    QVERIFY(prompt.asked.empty());
    w.close();
  }

  void unsavedChangesAreAskedAboutFirst() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QVERIFY(w.lifecycle().openProject(ss(b)));
    QVERIFY(w.lifecycle().openProject(ss(a)));
    w.project().markChanged();
    prompt.answers.push_back(Answer::Cancel);
    entry(w, item(2, b))->trigger();
    QCOMPARE(prompt.texts(), std::vector<std::string>{"数据已改变，是否保存？"});
    // Cancelled: the project and its changes stay, and so does the list.
    QCOMPARE(w.project().path(), ss(a));
    QVERIFY(w.project().isChanged());
    QCOMPARE(entries(w).value(0), item(1, a).replace(u(" & "), u(" && ")));
    prompt.answers.push_back(Answer::No);
    w.close();
  }

  void goneFileIsDroppedWithAMessage() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    const QString gone = dir.filePath(QStringLiteral("gone.gcs"));
    makeProject(gone);
    QVERIFY(w.lifecycle().openProject(ss(gone)));
    QVERIFY(w.lifecycle().openProject(ss(b)));
    QVERIFY(QFile::remove(gone));
    entry(w, item(2, gone))->trigger();
    QCOMPARE(prompt.asked.size(), std::size_t(1));
    QCOMPARE(prompt.asked[0].text, "找不到工程文件 [" + ss(gone) +
                                       "]，它可能已被移动、改名或删除。\n已从最近打开的工程中去掉。");
    QCOMPARE(prompt.asked[0].icon, Icon::Warning);
    // The open project is untouched; the entry is gone from the list and the settings.
    QVERIFY(w.project().isOpen());
    QCOMPARE(w.project().path(), ss(b));
    QCOMPARE(entries(w), (QStringList{item(1, b), u("清除列表")}));
    QCOMPARE(w.recentProjects().load().paths(), std::vector<std::string>{ss(b)});
    w.close();
  }
};

QTEST_MAIN(RecentProjectsTest)
#include "recent_projects_test.moc"
