// The settings window "设置": what it shows for the stored settings, how its controls
// follow each other, and what confirming keeps.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/patterns/settings_window.h"
#include "qt_test_support.h"
#include "ui/qt_text.h"

using namespace corvane;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// A control that is missing ends the whole test run through qFatal instead of returning null.
template <typename W>
W* find(SettingsWindow& w, const char* name) {
  W* widget = w.findChild<W*>(QString::fromLatin1(name));
  if (!widget) qFatal("no control %s", name);
  return widget;
}

bool checked(SettingsWindow& w, const char* name) { return find<QAbstractButton>(w, name)->isChecked(); }
// On the box or circle itself: a check box wider than its text takes no click beside it.
void click(SettingsWindow& w, const char* name) {
  QAbstractButton* b = find<QAbstractButton>(w, name);
  const bool round = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
  // Radio buttons and check boxes are clicked 8 pixels from the left at mid height, on their
  // indicator; other buttons at their centre.
  QTest::mouseClick(b, Qt::LeftButton, {}, round ? QPoint(8, b->height() / 2) : b->rect().center());
}
QString text(SettingsWindow& w, const char* name) { return find<QLineEdit>(w, name)->text(); }

// The group titles on each tab, in tab order.
QStringList groupsOf(QWidget* tab) {
  // Titles in the order findChildren returns the group boxes.
  QStringList titles;
  for (auto* g : tab->findChildren<QGroupBox*>()) titles << g->title();
  return titles;
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aNewProjectShowsTheBuiltInChoices() {
    test::ScratchProject p;
    QVERIFY(p.open());
    SettingsWindow w(p.project, p.prompt, {});
    QCOMPARE(w.windowTitle(), u("设置"));
    QTabWidget* tabs = w.tabs();
    QCOMPARE(tabs->objectName(), u("GJXZJ"));
    QCOMPARE(tabs->count(), 4);
    const QStringList titles = {u("检测结果"), u("柱状图"), u("文字报告"), u("打印输出")};
    const QList<QStringList> groups = {{u("砼抗压强度代表值")}, {u("转CAD模板")},
                                       {u("报告模板"), u("版式"), u("结论")}, {u("页码")}};
    // Each tab's text and its group titles are compared in tab order.
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(tabs->tabText(i), titles[i]);
      QCOMPARE(groupsOf(tabs->widget(i)), groups[i]);
    }
    // XZK1 sits on the third tab.
    QVERIFY(tabs->widget(2)->isAncestorOf(find<QCheckBox>(w, "XZK1")));
    QCOMPARE(find<QCheckBox>(w, "XZK5")->text(), u("以上设置保存作为模板应用于所有工程。"));
    QCOMPARE(find<QPushButton>(w, "AN1")->text(), u("确 定"));
    QCOMPARE(find<QPushButton>(w, "AN2")->text(), u("取 消"));
    QCOMPARE(find<QRadioButton>(w, "DXK6")->text(), u("自  动"));
    QCOMPARE(find<QCheckBox>(w, "XZK3")->text(), u("插入报告  起始页码："));

    QCOMPARE(text(w, "XC"), u("0.30"));
    QVERIFY(checked(w, "DXK1"));
    QVERIFY(!checked(w, "DXK4") && !checked(w, "DXK5"));
    QVERIFY(!checked(w, "XZK4"));
    QVERIFY(checked(w, "XZK1"));
    QVERIFY(checked(w, "DXK2") && !checked(w, "DXK3"));
    QVERIFY(checked(w, "DXK6") && !checked(w, "DXK7"));
    QVERIFY(!checked(w, "XZK2") && !checked(w, "XZK3"));
    // Both boxes stay disabled while XZK3 is unchecked.
    QVERIFY(!find<QLineEdit>(w, "BJK1")->isEnabled());
    QVERIFY(!find<QLineEdit>(w, "BJK2")->isEnabled());
    QVERIFY(!checked(w, "XZK5"));
    QCOMPARE(find<QComboBox>(w, "CADMB")->currentText(), u("钻芯柱状图.dwg"));
    QCOMPARE(find<QComboBox>(w, "DOCMB")->currentText(), u("报告模板.docx"));
  }

  void roundingRadiosSetOneDecimalAndConfirmKeepsTheRule() {
    test::ScratchProject p;
    QVERIFY(p.open());
    {
      SettingsWindow w(p.project, p.prompt, {});
      // Shown and made active so the mouse clicks reach the window.
      test::showActive(w);
      // DXK5 checks XZK4 and DXK1 unchecks it again.
      click(w, "DXK5");
      QVERIFY(checked(w, "XZK4"));
      click(w, "DXK1");
      QVERIFY(!checked(w, "XZK4"));
      click(w, "XZK4");  // shows the rule only; a click changes nothing
      QVERIFY(!checked(w, "XZK4"));
      click(w, "DXK5");
      // Confirming with DXK5 checked stores "2" under 取舍 and marks the project changed; a window
      // built afterwards shows the same choices.
      click(w, "AN1");
      QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    QCOMPARE(p.project.setting("取舍"), std::string("2"));
    QVERIFY(p.project.isChanged());
    SettingsWindow again(p.project, p.prompt, {});
    QVERIFY(checked(again, "DXK5"));
    QVERIFY(checked(again, "XZK4"));
  }

  void pageNumberBoxesFollowInsertInReport() {
    test::ScratchProject p;
    QVERIFY(p.open());
    // The start page and font size are stored before the window is built.
    QVERIFY(p.project.writeSetting("起始页", "4"));
    QVERIFY(p.project.writeSetting("插入页码字体", "0"));
    {
      SettingsWindow w(p.project, p.prompt, {});
      test::showActive(w);
      w.tabs()->setCurrentIndex(3);
      // Confirming with XZK2 checked stores "1" under 插入页码 and leaves the other two settings as
      // stored.
      click(w, "XZK2");
      click(w, "AN1");
      QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    QCOMPARE(p.project.setting("插入页码"), std::string("1"));
    QCOMPARE(p.project.setting("起始页"), std::string("4"));
    QCOMPARE(p.project.setting("插入页码字体"), std::string("0"));

    SettingsWindow w(p.project, p.prompt, {});
    test::showActive(w);
    w.tabs()->setCurrentIndex(3);
    // Checking XZK3 enables both boxes; BJK1 shows the stored 4, and BJK2 shows 13 while 插入页码字体
    // holds "0".
    click(w, "XZK3");
    QVERIFY(find<QLineEdit>(w, "BJK1")->isEnabled());
    QVERIFY(find<QLineEdit>(w, "BJK2")->isEnabled());
    QCOMPARE(text(w, "BJK1"), u("4"));
    QCOMPARE(text(w, "BJK2"), u("13"));
    // The conclusion radios leave the start page alone.
    w.tabs()->setCurrentIndex(2);
    click(w, "DXK6");
    QVERIFY(find<QLineEdit>(w, "BJK1")->isEnabled());
    QCOMPARE(text(w, "BJK1"), u("4"));
    w.tabs()->setCurrentIndex(3);
    // The first click unchecks XZK3 and disables both boxes; the second checks it again.
    click(w, "XZK3");
    QVERIFY(!find<QLineEdit>(w, "BJK1")->isEnabled());
    QVERIFY(!find<QLineEdit>(w, "BJK2")->isEnabled());
    click(w, "XZK3");
    // Ctrl+A selects the box's text so the typed 16 replaces it.
    QTest::keyClick(find<QLineEdit>(w, "BJK2"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find<QLineEdit>(w, "BJK2"), QStringLiteral("16"));
    // Enter in a box confirms.
    QTest::keyClick(find<QLineEdit>(w, "BJK2"), Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // With XZK3 checked, 插入页码 becomes "3" and the font size 16.
    QCOMPARE(p.project.setting("插入页码"), std::string("3"));
    QCOMPARE(p.project.setting("插入页码字体"), std::string("16"));
  }

  void aWrongValueKeepsTheWindowOpenOnIt() {
    test::ScratchProject p;
    QVERIFY(p.open());
    SettingsWindow w(p.project, p.prompt, {});
    test::showActive(w);
    // "0.3米" is no number; confirming warns, switches back to the first tab and puts the focus on
    // XC, and stores nothing.
    find<QLineEdit>(w, "XC")->setText(u("0.3米"));
    w.tabs()->setCurrentIndex(1);
    click(w, "AN1");
    QVERIFY(w.isVisible());
    QCOMPARE(p.prompt.last(), std::string("取样差距应为不小于0的数字。"));
    QCOMPARE(p.prompt.asked.back().icon, Icon::Warning);
    QCOMPARE(w.tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find<QLineEdit>(w, "XC")));
    QCOMPARE(p.project.setting("取样差距"), std::string("0.30"));
    QVERIFY(!p.project.isChanged());
    // Cancelling hides the window and rejects it.
    click(w, "AN2");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
  }

  void templateListsAndKeptDefaults() {
    test::ScratchProject p;
    QVERIFY(p.open());
    QTemporaryDir form;
    // Empty files are enough; only the .dwg and .docx names are listed.
    for (const char* f : {"钻芯柱状图A3.dwg", "钻芯柱状图.dwg", "报告模板.docx", "报告模板2.docx", "报告模板.doc",
                          "说明.txt"}) {
      QFile file(form.filePath(u(f)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The test never creates the folder "kept", yet the file must exist there after confirming
    // with XZK5.
    p.project.setSettingsDefaultsFile(ss(form.filePath(QStringLiteral("kept/defaults.txt"))));
    // A template not found in the folder is still shown as the current choice and kept on
    // confirming.
    QVERIFY(p.project.writeSetting("报告模板", "不在文件夹中.doc"));
    SettingsWindow w(p.project, p.prompt, {ss(form.path())});
    test::showActive(w);
    auto* cad = find<QComboBox>(w, "CADMB");
    // The list order is checked too: 钻芯柱状图.dwg before 钻芯柱状图A3.dwg.
    QCOMPARE(cad->count(), 2);
    QCOMPARE(cad->itemText(0), u("钻芯柱状图.dwg"));
    QCOMPARE(cad->itemText(1), u("钻芯柱状图A3.dwg"));
    auto* doc = find<QComboBox>(w, "DOCMB");
    // Only the .docx templates are listed; an older .doc beside them is not one.
    QCOMPARE(doc->count(), 2);
    QCOMPARE(doc->itemText(0), u("报告模板.docx"));
    QCOMPARE(doc->itemText(1), u("报告模板2.docx"));
    // Controls that change nothing in this program say what they are kept for; the
    // toolkit shows a group's tooltip over the controls in it.
    QVERIFY(cad->parentWidget()->toolTip().contains(u("DXF")));
    for (QWidget* kept : {doc->parentWidget(), find<QAbstractButton>(w, "DXK2")->parentWidget(),
                          static_cast<QWidget*>(find<QAbstractButton>(w, "XZK1"))})
      QVERIFY2(kept->toolTip().contains(u("文字报告")), qPrintable(kept->objectName()));
    QCOMPARE(doc->currentText(), u("不在文件夹中.doc"));
    cad->setCurrentIndex(1);
    // XZK5 keeps the choices as the template for new projects.
    click(w, "XZK5");
    click(w, "AN1");
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(p.project.setting("CAD柱状图模板"), std::string("钻芯柱状图A3.dwg"));
    QCOMPARE(p.project.setting("报告模板"), std::string("不在文件夹中.doc"));
    QVERIFY(QFile::exists(form.filePath(QStringLiteral("kept/defaults.txt"))));

    // A project made afterwards starts with the kept choices.
    ProjectDatabase next(p.prompt);
    next.setSettingsDefaultsFile(p.project.settingsDefaultsFile());
    QVERIFY(next.createFile(ss(form.filePath(QStringLiteral("next.gcs")))));
    QVERIFY(next.openFile(ss(form.filePath(QStringLiteral("next.gcs")))) == OpenError::None);
    QCOMPARE(next.setting("CAD柱状图模板"), std::string("钻芯柱状图A3.dwg"));
    QCOMPARE(next.setting("报告模板"), std::string("不在文件夹中.doc"));

    // With CORVANE_SHOTS set, each tab is saved as a picture; qWait gives the tab time to paint.
    if (qEnvironmentVariableIsSet("CORVANE_SHOTS")) {
      const QString dir = qEnvironmentVariable("CORVANE_SHOTS");
      SettingsWindow shot(next, p.prompt, {ss(form.path())});
      shot.show();
      for (int i = 0; i < shot.tabs()->count(); ++i) {
        shot.tabs()->setCurrentIndex(i);
        QTest::qWait(50);
        shot.grab().save(QDir(dir).filePath(QStringLiteral("settings-%1.png").arg(i)));
      }
    }
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
