// The window "生成文字报告" over the example project, and "按检测数据填写" in the conclusions
// editor.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/zip_archive.h"
#include "gui/report/report_editor.h"
#include "gui/report/written_report_dialog.h"
#include "patterns/pattern_library.h"
#include "qt_test_support.h"
#include "store/project_database.h"
#include "ui/qt_image_codec.h"
#ifndef Q_MOC_RUN  // moc cannot read the Chinese identifiers of the report headers
#include "app/core/demo_project.h"
#include "report/report_output.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#endif

using namespace corvane;

namespace {

// Wraps UTF-8 literals, which the Chinese file and button names need, in a QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// The example project, open as the program opens it.
struct Demo {
  // Members are initialised in declaration order: dir before path, which is built from it, and
  // prompt before project, which takes it.
  QTemporaryDir dir;
  test::ScriptedAnswers prompt;
  ProjectDatabase project{prompt};
  std::string path = dir.filePath(QStringLiteral("demo.gcs")).toStdString();
  // Builds the example project file in the temporary folder and opens it; false if either step
  // fails.
  bool open() {
    std::string error;
    return makeDemoProject(path, prompt, error) && project.openFile(path) == OpenError::None;
  }
  // A file name inside the temporary folder, beside the project.
  std::string out(const char* name) const { return dir.filePath(u(name)).toStdString(); }
};

// The shipped templates are searched in one folder under the build's binary directory.
std::vector<std::string> shippedTemplates() { return {std::string(CORVANE_BIN_DIR) + "/FORM"}; }

// Counts archive entries whose name starts with "word/media/" (rfind at position 0 is a prefix
// test), which is where the report keeps its pictures.
int picturesIn(const std::string& docx) {
  ZipArchive zip(docx);
  int n = 0;
  for (const std::string& name : zip.names()) n += name.rfind("word/media/", 0) == 0;
  return n;
}

// The read result is not checked, so an unreadable report gives an empty string and the later
// find() checks fail.
std::string documentOf(const std::string& docx) {
  std::string xml;
  ZipArchive(docx).read("word/document.xml", xml);
  return xml;
}

}  // namespace

class WrittenReportTest : public QObject {
  Q_OBJECT
 private slots:
  // The pattern library is loaded once and shared by every test in this class.
  void initTestCase() {
    patterns_ = std::make_unique<PatternLibrary>(PatternPaths::standard(CORVANE_BIN_DIR));
    QVERIFY(patterns_->loadPatternLibrary());
  }

  void opensWithEveryPileTheProjectTemplateAndAFileBesideTheProject() {
    Demo d;
    QVERIFY(d.open());
    WrittenReportDialog w(d.project, patterns_.get(), &codec_, shippedTemplates());
    QCOMPARE(w.windowTitle(), u("生成文字报告"));
    const auto rows = loadTestedPiles(d.project);
    // The dialog lists every tested pile in table order, all checked.
    QCOMPARE(w.piles()->count(), static_cast<int>(rows->size()));
    for (int i = 0; i < w.piles()->count(); ++i) {
      QCOMPARE(w.piles()->item(i)->text(), QString::fromStdString((*rows)[i].桩号));
      QCOMPARE(w.piles()->item(i)->checkState(), Qt::Checked);
    }
    // The stored old default "报告模板.doc" stands for the shipped .docx.
    QCOMPARE(w.templates()->currentText(), u("报告模板.docx"));
    QVERIFY(w.templates()->findText(u("报告模板-汇总.docx")) >= 0);
    QCOMPARE(w.output()->text(), QString::fromStdString(d.out("demo检测报告.docx")));
    // All piles checked ask for all; nothing checked is refused.
    QVERIFY(w.request().piles.empty());
    // An empty request means all piles; with none checked generating is refused and no file is
    // written.
    w.findChild<QPushButton*>(u("全不选"))->click();
    w.generate();
    QCOMPARE(d.prompt.last(), std::string("请选择一根桩。"));
    QVERIFY(!QFile::exists(w.output()->text()));
  }

  void writesTheChosenPilesAndOffersToOpenTheReport() {
    Demo d;
    QVERIFY(d.open());
    WrittenReportDialog w(d.project, patterns_.get(), &codec_, shippedTemplates());
    // Unchecking from index 2 onward leaves only the first two piles.
    for (int i = 2; i < w.piles()->count(); ++i) w.piles()->item(i)->setCheckState(Qt::Unchecked);
    const std::string out = d.out("两根桩.docx");
    w.output()->setText(QString::fromStdString(out));
    // No declines opening the written report; the dialog still accepts and reports the path it
    // wrote.
    d.prompt.answers = {Answer::No};
    w.generate();
    QCOMPARE(d.prompt.last(), "报告已生成：" + out + "\n是否打开？");
    QCOMPARE(d.prompt.asked.back().buttons, Buttons::YesNo);
    QCOMPARE(w.written(), out);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The two piles' printed pages, one picture each.
    const auto rows = loadTestedPiles(d.project);
    std::vector<std::string> holes;
    for (int i = 0; i < 2; ++i)
      for (const std::string& h : (*rows)[i].leadingHoles()) holes.push_back(h);
    // The expected picture count is the number of printed sheets for the holes of the two chosen
    // piles, one picture per sheet.
    std::vector<PrintedHole> printed;
    QCOMPARE(preparePrint(d.project, holes, printed), PrintPreparation::Ready);
    QCOMPARE(picturesIn(out), sheetCount(printed, 1));
    // Generating a report must not mark the project as changed.
    QVERIFY(!d.project.isChanged());
  }

  void proofreadingFindingsAskBeforeTheReport() {
    Demo d;
    QVERIFY(d.open());
    // A tested pile without construction data is a finding.
    QVERIFY(d.project.db().execute("DELETE FROM 施工资料表 WHERE 资料_桩号='2#'"));
    WrittenReportDialog w(d.project, patterns_.get(), &codec_, shippedTemplates());
    const std::string out = d.out("r.docx");
    w.output()->setText(QString::fromStdString(out));
    // No stops before writing, so no file exists and the dialog is rejected.
    d.prompt.answers = {Answer::No};
    w.generate();
    QVERIFY(d.prompt.asked.back().text.find("施工资料：缺2#") != std::string::npos);
    QVERIFY(d.prompt.asked.back().text.find("是否继续生成文字报告？") != std::string::npos);
    QVERIFY(!QFile::exists(QString::fromStdString(out)));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // Going on writes the findings into the report.
    d.prompt.answers = {Answer::Yes, Answer::No};
    w.generate();
    QVERIFY(QFile::exists(QString::fromStdString(out)));
    const std::string xml = documentOf(out);
    QVERIFY(xml.find("资料校对意见：") != std::string::npos);
    QVERIFY(xml.find("施工资料：缺2#") != std::string::npos);
  }

  void refusalsWriteNothing() {
    Demo d;
    QVERIFY(d.open());
    WrittenReportDialog w(d.project, patterns_.get(), &codec_, shippedTemplates());
    // No LibreOffice on the way: no PDF.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    w.output()->setText(QString::fromStdString(d.out("r.pdf")));
    w.generate();
    qputenv("PATH", path);
    QCOMPARE(d.prompt.last(), std::string("生成PDF需要安装LibreOffice。"));
    QCOMPARE(d.prompt.asked.back().icon, Icon::Error);
    w.output()->setText(QString::fromStdString(d.out("no/such/r.docx")));
    w.generate();
    QCOMPARE(d.prompt.last(), "无法写入文件：" + d.out("no/such/r.docx"));
    w.output()->setText(QString::fromStdString(d.out("r.txt")));
    w.generate();
    QCOMPARE(d.prompt.last(), "报告文件应以 .docx 或 .pdf 结尾：" + d.out("r.txt"));
    w.output()->setText(QString::fromStdString(d.out("r.docx")));
    w.templates()->addItem(u("报告模板-无.docx"));
    w.templates()->setCurrentText(u("报告模板-无.docx"));
    w.generate();
    QCOMPARE(d.prompt.last(), std::string("报告模板无法读取：报告模板-无.docx"));
    // After the four refusals the folder holds only the project file: none of them wrote output.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files), QStringList{u("demo.gcs")});
  }

  void conclusionEditorFillsFromTheTestData() {
    Demo d;
    QVERIFY(d.open());
    ReportEditor e(d.project, ReportTable::Conclusions, std::nullopt, {});
    QVERIFY(e.draftButton());
    // The draft is refused without a pile number and for a pile without holes.
    e.draftButton()->click();
    QCOMPARE(d.prompt.last(), std::string("请输入桩号！"));
    e.field(11)->setText(u("99#"));
    e.draftButton()->click();
    QCOMPARE(d.prompt.last(), std::string("未找到99#钻孔。"));
    e.field(11)->setText(u("12#"));
    e.field(12)->setText(u("Ⅱ类"));
    e.field(17)->setText(u("待定"));
    std::vector<ReportRow> before;
    QVERIFY(loadReportRows(d.project, ReportTable::Conclusions, before));
    // Drafting for "12#" fills field 13 with the representative value of the pile's strength
    // statistics, keeps the class typed in field 12, fills fields 14 and 15, and replaces "待定" in
    // field 17 with one of the two verdicts.
    e.draftButton()->click();
    // The representative value of the statistics; the class stays as typed.
    const auto rows = loadTestedPiles(d.project);
    const PileRow* pile = nullptr;
    for (const PileRow& r : *rows)
      if (r.桩号 == "12#") pile = &r;
    QVERIFY(pile);
    const auto statistics = loadPileStatistics(d.project, *pile, strengthSettings(d.project));
    QCOMPARE(e.field(13)->text().toStdString(), statistics->representative);
    QCOMPARE(e.field(12)->text(), u("Ⅱ类"));
    QVERIFY(!e.field(14)->text().isEmpty());
    QVERIFY(!e.field(15)->text().isEmpty());
    QVERIFY(e.field(17)->text() == u("满足设计要求") || e.field(17)->text() == u("不满足设计要求"));
    // Nothing is written before "确定".
    std::vector<ReportRow> after;
    // Drafting only fills the fields: the conclusions table keeps its row count until "确定".
    QVERIFY(loadReportRows(d.project, ReportTable::Conclusions, after));
    QCOMPARE(after.size(), before.size());
    // The construction data editor has no such button.
    ReportEditor construction(d.project, ReportTable::Construction, std::nullopt, {});
    // The draft button exists only for conclusions; the construction editor returns a null pointer
    // for it.
    QVERIFY(!construction.draftButton());
  }

 private:
  // Created in initTestCase and used by every dialog built in these tests.
  std::unique_ptr<PatternLibrary> patterns_;
  QtImageCodec codec_;
};

QTEST_MAIN(WrittenReportTest)
#include "written_report_test.moc"
