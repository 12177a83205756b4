// The print window "打印" over the example project: its controls, the range, copies and
// collate choices handed to the job, refusals that print nothing, and Qt's PDF output.
#include <sys/resource.h>

#include <QAbstractSpinBox>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <csignal>

#include "gui/chart/print_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "qt_test_support.h"
#include "records/current_hole.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "ui/sheet_printing.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#endif

using namespace corvane;

namespace {
// Turns a UTF-8 literal into a QString; every Chinese text compared against a widget or a printer
// name goes through this, since the literals are UTF-8 in the source.
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// All slots share one session, prompt and temporary folder; init gives each slot a freshly made
// demo project, and cleanup closes what the slot left open.
class PrintWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds every demo project file and every PDF the slots write; the folder goes away with the
  // test object.
  QTemporaryDir dir;
  // Unscripted questions are answered Ok; the slots read what the window told the user through
  // prompt.last() and prompt.asked, and answer file dialogs by pushing names into prompt.files.
  test::ScriptedAnswers prompt{Answer::Ok};
  // Built from prompt, so prompt must be declared first; project and order below are taken from
  // the session, so they must follow it.
  ProjectSession session{prompt};
  ProjectDatabase* project = &session.project();
  HoleOrder& order = session.order();
  // What the printer received: the printer's name and the job, per print.
  std::vector<std::pair<QString, SheetJob>> printed;
  // The value the fake print callback returns; false stands for a printer that does not start the
  // job.
  bool printerStarts = true;
  // Counts init calls so each slot gets a new project file name (d1.gcs, d2.gcs, ...) and never
  // reopens an earlier one.
  int files = 0;

  // The hole number is set before the window is built, because the "当前孔" range prints the
  // session's current hole. The window gets two fake printers with "乙打印机" as the system default
  // and a print callback that records instead of printing.
  PrintWindow* openWindow(const std::string& onShow = "2#") {
    session.current().孔号 = onShow;
    PrintWindowContext c{session, nullptr, nullptr,
                         [] { return QStringList{u("甲打印机"), u("乙打印机")}; },
                         [] { return u("乙打印机"); },
                         [this](const QString& name, const SheetJob& job) {
                           // The job is recorded before the callback's answer is returned, so a
                           // refused job still appears in printed.
                           printed.emplace_back(name, job);
                           return printerStarts;
                         }};
    // The window is deleted by Qt once closed (WA_DeleteOnClose), so slots keep a QPointer when
    // they must look at it after printing.
    auto* w = new PrintWindow(std::move(c));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
  }

  // The hole numbers of a job, in the order the job lists them.
  std::vector<std::string> holesOf(const SheetJob& job) {
    std::vector<std::string> out;
    for (const PrintedHole& h : job.holes) out.push_back(h.number);
    return out;
  }

 private slots:
  // Closes any open project and clears order and current hole before building a new demo project,
  // so nothing carries over from the previous slot.
  void init() {
    project->closeProject();
    order.clear();
    session.current().clear();
    const std::string path = dir.filePath(QStringLiteral("d%1.gcs").arg(++files)).toStdString();
    std::string error;
    // On failure the message makeDemoProject wrote into error is shown.
    QVERIFY2(makeDemoProject(path, project->prompt(), error), error.c_str());
    QCOMPARE(project->openFile(path), OpenError::None);
    // The hole order is read from the opened project, so refresh must come after openFile.
    QVERIFY(order.refresh(*project));
    printed.clear();
    printerStarts = true;
    // Cleared so prompt.last() and prompt.asked hold only what this slot caused.
    prompt.asked.clear();
  }
  // Closes every print window left open, then processEvents lets the deferred deletion of
  // WA_DeleteOnClose run before the project is closed under them.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<PrintWindow*>(w)) w->close();
    QApplication::processEvents();
    project->closeProject();
  }

  void controlsAndTheirStartingState() {
    PrintWindow* w = openWindow();
    QCOMPARE(w->windowTitle(), u("打印"));
    // The window's size and the print button's geometry are checked exactly.
    QCOMPARE(w->size(), QSize(474, 240));
    // The printers, the system default chosen, and Qt's PDF output last.
    QCOMPARE(w->printerBox()->count(), 3);
    QCOMPARE(w->printerBox()->currentText(), u("乙打印机"));
    QCOMPARE(w->printerBox()->itemText(2), u("PDF"));
    QCOMPARE(w->propertiesButton()->text(), u("属 性"));
    QVERIFY(w->allHoles()->isChecked());
    QCOMPARE(w->allHoles()->text(), u("全部孔"));
    QCOMPARE(w->currentHole()->text(), u("当前孔"));
    QCOMPARE(w->pickButton()->text(), u("另选"));
    QCOMPARE(w->copiesBox()->text(), u("1"));
    QVERIFY(w->collateBox()->isChecked());
    QCOMPARE(w->collateBox()->text(), u("逐份打印"));
    QCOMPARE(w->printButton()->text(), u("打 印"));
    QCOMPARE(w->cancelButton()->text(), u("取 消"));
    QCOMPARE(w->printButton()->geometry(), QRect(358, 118, 88, 25));
    QStringList groups;
    // Titles are compared in the order findChildren returns the group boxes.
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) groups << g->title();
    QCOMPARE(groups, (QStringList{u("打印机"), u("打印范围"), u("副本")}));
    // The spinner steps the copies, never below 1.
    w->spinner()->stepDown();
    QCOMPARE(w->copiesBox()->text(), u("1"));
    w->spinner()->stepUp();
    w->spinner()->stepUp();
    QCOMPARE(w->copiesBox()->text(), u("3"));
    w->spinner()->stepDown();
    QCOMPARE(w->copiesBox()->text(), u("2"));
  }

  // Two cases: copies "2" without collate over all holes, and " 3" with collate over the current
  // hole.
  void rangesCopiesAndCollateReachTheJob() {
    struct Case {
      const char* copies;
      bool collate;
      bool current;
    };
    // The leading space in " 3" checks that the window trims the copies text; the expected count
    // goes through the same trim and toInt, giving 3.
    for (const Case& c : {Case{"2", false, false}, Case{" 3", true, true}}) {
      printed.clear();
      PrintWindow* w = openWindow();
      // Becomes null once the window is deleted after closing.
      QPointer<PrintWindow> alive(w);
      w->copiesBox()->setText(u(c.copies));
      w->collateBox()->setChecked(c.collate);
      if (c.current) w->currentHole()->setChecked(true);
      w->printButton()->click();
      QCOMPARE(printed.size(), std::size_t(1));
      const auto& [name, job] = printed.front();
      // No printer was chosen, so the job goes to the system default.
      QCOMPARE(name, u("乙打印机"));
      QCOMPARE(job.copies, QString(u(c.copies)).trimmed().toInt());
      QCOMPARE(job.collate, c.collate);
      // The current hole is the "2#" set by openWindow; all holes means every number of the hole
      // order, in that order.
      if (c.current) QCOMPARE(holesOf(job), std::vector<std::string>{"2#"});
      else QCOMPARE(holesOf(job), order.numbers());
      // Runs the deferred deletion so the QPointer can turn null.
      QApplication::processEvents();
      QVERIFY(alive.isNull());  // printed: the window closed
    }
  }

  void picksHolesInTheSelectionDialog() {
    PrintWindow* w = openWindow();
    // Choosing holes unchecks both range radios and opens the selection dialog as a child of the
    // window.
    w->pickButton()->click();
    QVERIFY(!w->allHoles()->isChecked());
    QVERIFY(!w->currentHole()->isChecked());
    HoleSelectionDialog* d = w->selectionDialog();
    QVERIFY(d);
    QCOMPARE(d->parentWidget(), static_cast<QWidget*>(w));
    QVERIFY(d->openedMode() == SelectionMode::PrintSelection);
    // Nothing picked yet: nothing printed, and the user is told.
    d->close();
    w->printButton()->click();
    QVERIFY(printed.empty());
    QCOMPARE(prompt.last(), std::string(print_text::kNoHoleChosen));
    QVERIFY(w->isVisible());
    w->pickButton()->click();
    d = w->selectionDialog();
    // Rows are selected 3 then 1, yet the job lists row 1 first: the job follows list order, not
    // the order of selecting.
    d->list()->topLevelItem(3)->setSelected(true);
    d->list()->topLevelItem(1)->setSelected(true);
    d->okButton()->click();
    w->printButton()->click();
    QCOMPARE(printed.size(), std::size_t(1));
    QCOMPARE(holesOf(printed.front().second),
             (std::vector<std::string>{order.numbers()[1], order.numbers()[3]}));
  }

  void refusalsPrintNothing() {
    PrintWindow* w = openWindow();
    // Below 1, not a number, not whole, and empty: each is refused with kBadCopies and no job is
    // handed over.
    for (const char* copies : {"0", "abc", "1.5", ""}) {
      w->copiesBox()->setText(u(copies));
      w->printButton()->click();
      QCOMPARE(prompt.last(), std::string(print_text::kBadCopies));
    }
    QVERIFY(printed.empty());
    QVERIFY(w->isVisible());
    // A printer that does not start the job is reported; the window stays.
    w->copiesBox()->setText(u("1"));
    // The callback still records the job, then returns false; the window names the refusing
    // printer after kPrinterRefused and stays open.
    printerStarts = false;
    w->printButton()->click();
    QCOMPARE(printed.size(), std::size_t(1));
    QCOMPARE(prompt.last(), std::string(print_text::kPrinterRefused) + "乙打印机");
    QVERIFY(w->isVisible());
  }

  void pdfChoiceWritesTheSheets() {
    PrintWindow* w = openWindow();
    // Index 2 is the PDF entry, as the first slot checks.
    w->printerBox()->setCurrentIndex(2);
    QVERIFY(!w->propertiesButton()->isEnabled());
    w->currentHole()->setChecked(true);
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    // The queued name answers the save dialog the PDF choice opens.
    prompt.files.push_back(path.toStdString());
    w->printButton()->click();
    // PDF output does not go through the print callback.
    QVERIFY(printed.empty());
    QCOMPARE(prompt.requests.back().defaultSuffix, std::string("pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    // One page object a sheet of hole 2#, besides the page tree.
    std::vector<PrintedHole> holes;
    // preparePrint gives the page count of hole 2#, which the PDF must match.
    QCOMPARE(preparePrint(*project, {"2#"}, holes), PrintPreparation::Ready);
    // "/Type /Page" is counted only when followed by a newline or space, so the page tree's "/Type
    // /Pages" is not counted.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), holes.front().pages);
    // Every page is an A4 sheet: 595 x 842 points.
    QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]"));
    int sized = 0;
    // fromLatin1 maps each byte to one character, so the binary parts of the PDF cannot break the
    // text the regular expression reads; sized counts the matches.
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); ++sized) {
      const QRegularExpressionMatch m = it.next();
      QVERIFY(qAbs(m.captured(1).toDouble() - 595.3) < 1.0);
      QVERIFY(qAbs(m.captured(2).toDouble() - 841.9) < 1.0);
    }
    // The number of MediaBoxes must equal the number of pages, so one appears per page and none
    // elsewhere.
    QCOMPARE(sized, holes.front().pages);
  }

  // A PDF that cannot be written whole (the file size limit cuts it short as a full disk
  // would) is reported, and the file that stood at the chosen name stays as it was.
  void pdfThatCannotBeWrittenWholeKeepsTheEarlierFile() {
    // A file with known content stands at the chosen name before the window writes there.
    const QString path = dir.filePath(QStringLiteral("kept.pdf"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("%PDF-1.4 earlier");
    }
    PrintWindow* w = openWindow();
    w->printerBox()->setCurrentIndex(2);
    w->currentHole()->setChecked(true);
    prompt.files.push_back(path.toStdString());
    // The current limit is kept to be restored after the click.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered to 8192 bytes, so setrlimit can raise it back later.
    small.rlim_cur = 8192;
    // By default SIGXFSZ ends the process when a write passes the limit; ignoring it makes the
    // write fail with an error instead, which the window must report. It is set before the limit
    // is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    w->printButton()->click();
    // Limit and handler are restored right after the click, before any check can end the slot
    // early and leave them in place.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    // The report names the file after kPdfFailed.
    QCOMPARE(prompt.last(), std::string(print_text::kPdfFailed) + path.toStdString());
    QVERIFY(w->isVisible());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier content is still there byte for byte.
    QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 earlier"));
    // No hidden ".corvane-*" file is left in the folder; QDir::Hidden is needed because those
    // names start with a dot.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".corvane-*")}, QDir::Hidden | QDir::Files),
             QStringList());
  }
};

// The Q_OBJECT class lives in this .cpp, so its moc output is included here.
QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
