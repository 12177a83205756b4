// 文件 › 导出: SVG, PNG and DXF write every page of every hole into the folder the user
// chooses and say so; a cancelled folder writes nothing; PDF opens the print window with
// the PDF file chosen in place of a printer.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "gui/chart/print_window.h"
#include "main_window_test_support.h"

using namespace corvane;
using corvane::test::newProjectWithHole;

class ExportCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void pagesGoToTheChosenFolder() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    newProjectWithHole(w, prompt, (dir.path() + "/p.gcs").toStdString());
    QVERIFY(w.project().isOpen());

    const struct {
      Command command;
      const char* folder;
      const char* file;
      const char* format;
    } cases[] = {
        {Command::ExportDxf, "dxf", "ZK1-1.dxf", "DXF"},
        {Command::ExportSvg, "svg", "ZK1-1.svg", "SVG"},
        {Command::ExportPng, "png", "ZK1-1.png", "PNG"},
    };
    for (const auto& c : cases) {
      const QString folder = dir.filePath(QString::fromUtf8(c.folder));
      QVERIFY(QDir().mkpath(folder));
      prompt.files.push_back(folder.toStdString());
      w.commands().action(c.command)->trigger();
      QVERIFY(prompt.requests.back().folder);
      QVERIFY(QFileInfo::exists(folder + "/" + QString::fromUtf8(c.file)));
      QCOMPARE(prompt.last(), "已将 1 页导出为" + std::string(c.format) + "文件，保存在文件夹“" +
                                  folder.toStdString() + "”中。");
    }
    QByteArray head = [&] {
      QFile f(dir.filePath("dxf/ZK1-1.dxf"));
      f.open(QIODevice::ReadOnly);
      return f.read(400);
    }();
    QVERIFY(head.contains("AC1021"));

    // Cancelling the folder writes nothing and says nothing.
    const std::size_t messages = prompt.asked.size();
    prompt.files.push_back(std::nullopt);
    w.commands().action(Command::ExportDxf)->trigger();
    QCOMPARE(prompt.asked.size(), messages);

    // A folder that cannot be written to is an error that names the file.
    prompt.files.push_back(dir.filePath("no/such/folder").toStdString());
    w.commands().action(Command::ExportDxf)->trigger();
    QCOMPARE(prompt.asked.back().icon, Icon::Error);
    QVERIFY(prompt.last().find("ZK1-1.dxf") != std::string::npos);
    w.project().closeProject();
  }

  void pdfOpensThePrintWindowOnThePdfFile() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    newProjectWithHole(w, prompt, (dir.path() + "/p.gcs").toStdString());
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<PrintWindow*>(QApplication::activeModalWidget());
      if (!window) return;
      seen = window->printerBox()->currentIndex() == window->printerBox()->count() - 1 &&
             !window->propertiesButton()->isEnabled();
      window->reject();
    });
    w.commands().action(Command::ExportPdf)->trigger();
    QTRY_VERIFY(seen);
    w.project().closeProject();
  }
};

QTEST_MAIN(ExportCommandsTest)
#include "export_commands_test.moc"
