// Pictures of the program as a user sees it, for looking at by eye under a real X server:
// the main window with the example project, the hole selection dialog, the recent
// projects under 文件 and a standard file dialog, with Qt's Chinese translation loaded as at start. Skipped unless
// CORVANE_SCREENSHOTS names a folder.
#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "qt_test_support.h"
#include "ui/qt_text.h"
#include "ui/translation.h"
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#endif

using namespace corvane;
using namespace corvane::test;

class ScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void pictures() {
    const QString target = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    if (target.isEmpty()) QSKIP("CORVANE_SCREENSHOTS not set");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QVERIFY2(installChineseTranslation(*qApp), "qt6-translations-l10n installed");
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("示例工程.gcs"));
    ScriptedAnswers prompt(Answer::No);
    {
      ProjectDatabase project(prompt);
      std::string error;
      QVERIFY2(makeDemoProject(ss(demo), project, error), error.c_str());
    }
    MainWindow w(&prompt);
    w.resize(960, 900);
    w.show();
    w.startUp({ss(demo)});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    doubleClickRow(w.navigator().selectionDialog()->list(), 1);
    QTest::qWait(300);
    QVERIFY(w.grab().save(target + QStringLiteral("/main-window.png")));

    w.commands().toolbarAction(10)->trigger();  // 另一孔: the dialog with the hole on show
    HoleSelectionDialog* d = w.navigator().selectionDialog();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QTest::qWait(300);
    QVERIFY(d->grab().save(target + QStringLiteral("/hole-selection.png")));
    d->close();

    // 文件 → 最近打开的工程, which lists the project opened at start.
    QMenu* recent = w.commands().recentMenu();
    recent->popup(w.mapToGlobal(QPoint(60, 60)));
    QVERIFY(QTest::qWaitForWindowExposed(recent));
    QTest::qWait(300);
    QVERIFY(recent->grab().save(target + QStringLiteral("/recent-projects.png")));
    recent->close();

    QFileDialog files(&w, QStringLiteral("打开工程"), dir.path(),
                      QStringLiteral("钻芯数据文件 (*.gcs);;所有文件 (*.*)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QTest::qWait(500);
    QVERIFY(files.grab().save(target + QStringLiteral("/file-dialog.png")));
    files.close();
    w.close();
  }
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
