/*
 * A modal dialog that gathers a written report request: a checkable list of tested piles, a
 * template name and an output path. generate() builds the request, requires at least one ticked
 * pile, and runs runWrittenReport under a progress dialog whose callbacks pump the event loop and
 * report a cancel. On success it records the path, offers to open the file and accepts. Any other
 * outcome leaves the dialog open.
 */
#include "gui/report/written_report_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <set>

#include "common/prompt.h"
#include "patterns/settings_form.h"
#include "report/report_output.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "ui/qt_painter_surface.h"
#include "ui/qt_text.h"
#include "ui/report_pictures.h"

namespace corvane {

namespace {

// A report beside the project, named after it.
std::string defaultOutput(const ProjectDatabase& project) {
  // For a project file 工程.db the default is 工程检测报告.docx in the same folder. completeBaseName keeps
  // inner dots, so a.b.db gives a.b.
  const QFileInfo file(qs(project.path()));
  return ss(file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral("检测报告.docx")));
}

}  // namespace

WrittenReportDialog::WrittenReportDialog(ProjectDatabase& project, const PatternSource* patterns,
                                         const ImageCodec* codec,
                                         const std::vector<std::string>& templateFolders,
                                         QWidget* parent)
    : QDialog(parent), project_(project), patterns_(patterns), codec_(codec) {
  setObjectName(qs(written_report_text::kCaption));
  setWindowTitle(qs(written_report_text::kCaption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  layout->addWidget(new QLabel(QStringLiteral("受检桩："), this));
  piles_ = new QListWidget(this);
  piles_->setObjectName(QStringLiteral("piles"));
  if (const auto rows = loadTestedPiles(project)) {
    std::set<std::string> listed;
    for (const PileRow& r : *rows) {
      // Empty pile numbers and repeats are skipped; the first occurrence keeps its place in table
      // order.
      if (r.桩号.empty() || !listed.insert(r.桩号).second) continue;
      auto* item = new QListWidgetItem(qs(r.桩号), piles_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Checked);
    }
  }
  layout->addWidget(piles_);
  auto* choose = new QHBoxLayout;
  for (const auto& [text, state] : {std::pair{"全选", Qt::Checked}, std::pair{"全不选", Qt::Unchecked}}) {
    auto* b = new QPushButton(qs(text), this);
    b->setObjectName(qs(text));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, s = state] {
      for (int i = 0; i < piles_->count(); ++i) piles_->item(i)->setCheckState(s);
    });
    choose->addWidget(b);
  }
  choose->addStretch();
  layout->addLayout(choose);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("报告模板："), this), 0, 0);
  templates_ = new QComboBox(this);
  templates_->setObjectName(QStringLiteral("DOCMB"));
  for (const std::string& name :
       templateNames(templateFolders, kReportTemplatePrefix, kReportTemplateSuffix))
    templates_->addItem(qs(name));
  const QString chosen = qs(projectReportTemplate(project));
  // A template named by the project but not found in the folders is still added, so it stays the
  // one chosen.
  if (templates_->findText(chosen) < 0) templates_->addItem(chosen);
  templates_->setCurrentText(chosen);
  grid->addWidget(templates_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("报告文件："), this), 1, 0);
  output_ = new QLineEdit(qs(defaultOutput(project)), this);
  output_->setObjectName(QStringLiteral("output"));
  output_->setMinimumWidth(360);
  grid->addWidget(output_, 1, 1);
  auto* browseButton = new QPushButton(QStringLiteral("浏览…"), this);
  browseButton->setObjectName(QStringLiteral("浏览"));
  browseButton->setAutoDefault(false);
  connect(browseButton, &QPushButton::clicked, this, &WrittenReportDialog::browse);
  grid->addWidget(browseButton, 1, 2);
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(this);
  generate_ = buttons->addButton(QStringLiteral("生 成"), QDialogButtonBox::AcceptRole);
  generate_->setObjectName(QStringLiteral("生成"));
  generate_->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("取 消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("取消"));
  connect(generate_, &QPushButton::clicked, this, &WrittenReportDialog::generate);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

ReportRequest WrittenReportDialog::request() const {
  ReportRequest r;
  bool all = true;
  for (int i = 0; i < piles_->count(); ++i) {
    if (piles_->item(i)->checkState() == Qt::Checked) r.piles.push_back(ss(piles_->item(i)->text()));
    else all = false;
  }
  // All ticked, or no piles listed, is sent as an empty list rather than as every name.
  if (all) r.piles.clear();
  r.templateName = ss(templates_->currentText());
  // The path is trimmed here, so surrounding spaces never reach the writer or the written_ record.
  r.outPath = ss(output_->text().trimmed());
  r.date = todayReportDate();
  return r;
}

void WrittenReportDialog::browse() {
  FileRequest request;
  request.save = true;
  request.name = "报告文件";
  request.title = written_report_text::kCaption;
  request.filter = written_report_text::kFilter;
  request.defaultSuffix = "docx";
  request.initialPath = ss(output_->text());
  if (const std::optional<std::string> path = project_.prompt().chooseFile(request))
    output_->setText(qs(*path));
}

void WrittenReportDialog::generate() {
  const ReportRequest wanted = request();
  // A project with tested piles reports at least one of them.
  bool any = piles_->count() == 0;
  for (int i = 0; i < piles_->count(); ++i) any = any || piles_->item(i)->checkState() == Qt::Checked;
  if (!any) {
    project_.prompt().warn(pile_text::kSelectOne);
    return;
  }
  // A range of 0 to 0 shows a busy bar, which appears only after 300 ms. With autoClose and
  // autoReset off, reaching the maximum does not hide or reset the bar between the drawing and
  // converting phases.
  QProgressDialog progress(QStringLiteral("正在生成文字报告……"), QStringLiteral("取消"), 0, 0, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  ReportWriteOptions options;
  // Each call sets the total and the count, and processEvents lets a click on 取消 register.
  // Returning false asks the writer to stop.
  options.progress = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    progress.setLabelText(QStringLiteral("正在绘制柱状图（%1/%2）……").arg(done).arg(total));
    QApplication::processEvents();
    return !progress.wasCanceled();
  };
  options.keepGoing = [&progress] {
    // The switch back to a busy bar happens once, the first time this runs after the drawing count
    // set a maximum.
    if (progress.maximum() != 0) {
      progress.setRange(0, 0);
      progress.setLabelText(QStringLiteral("正在用LibreOffice转换为PDF……"));
    }
    QApplication::processEvents();
    return !progress.wasCanceled();
  };
  options.songFace = songFaceName();
  SheetPictureMaker pictures(patterns_, codec_);
  // The wait cursor is restored right after the run, whatever it returned.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReportRun run = runWrittenReport(project_, project_.prompt(), wanted, pictures, options);
  QApplication::restoreOverrideCursor();
  progress.close();
  if (run != ReportRun::Written) return;
  // written_ records the path only after a successful write.
  written_ = wanted.outPath;
  if (project_.prompt().ask(std::string(report_output_text::kWritten) + wanted.outPath + "\n" +
                                report_output_text::kAskOpen,
                            Buttons::YesNo, Icon::Information) == Answer::Yes)
    QDesktopServices::openUrl(QUrl::fromLocalFile(qs(wanted.outPath)));
  accept();
}

void openWrittenReport(ProjectDatabase& project, const PatternSource* patterns,
                       const ImageCodec* codec, QWidget* parent) {
  // The template list comes from templateFolders(), read when the dialog is built.
  WrittenReportDialog dialog(project, patterns, codec, templateFolders(), parent);
  dialog.exec();
}

}  // namespace corvane
