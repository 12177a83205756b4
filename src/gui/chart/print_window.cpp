/*
 * Builds the print dialog: a printer list with a PDF entry appended last, a range of all holes,
 * the current hole or holes picked in a selection dialog, and a copies box with its own arrows.
 * makeJob turns these choices into a SheetJob. printNow sends that job to a PDF file, the
 * context's print hook or a QPrinter, and showPreview paints it through Qt's preview dialog. The
 * QPrinter for the chosen name is kept in printer_ and rebuilt only when the name changes, so what
 * its properties dialog set lasts until printing. pdfChosen and choosePdf both rely on the PDF
 * entry being the combo's last item.
 */
#include "gui/chart/print_window.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include "common/name_text.h"
#include "common/prompt.h"
#include "gui/shared/hole_selection_dialog.h"
#include "records/current_hole.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "ui/qt_text.h"
#include "ui/sheet_printing.h"

namespace corvane {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The arrows beside the copies: they step the number in the box, never below 1.
class CopiesSpinner : public QAbstractSpinBox {
 public:
  // The number itself lives in the DYFS_ line edit; this spinner only supplies the arrows, so its
  // own edit is read-only and it takes no focus, leaving all typing to DYFS_.
  CopiesSpinner(QLineEdit* copies, QWidget* parent) : QAbstractSpinBox(parent), copies_(copies) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFocusPolicy(Qt::NoFocus);
    lineEdit()->setReadOnly(true);
  }
  // Any step moves by exactly one, whatever the size of steps: "3" with steps -1 gives "2", "1"
  // stays "1", and text that is no whole number is left untouched.
  void stepBy(int steps) override {
    bool ok = false;
    long long n = copies_->text().trimmed().toLongLong(&ok);
    if (!ok) return;
    if (steps > 0) n += 1;
    else if (n >= 2) n -= 1;
    copies_->setText(QString::number(n));
  }

 protected:
  // Up is always offered; down only for a whole number of 2 or more, so at "1" or on unreadable
  // text the down arrow is disabled.
  StepEnabled stepEnabled() const override {
    bool ok = false;
    const long long n = copies_->text().trimmed().toLongLong(&ok);
    StepEnabled e = StepUpEnabled;
    if (ok && n >= 2) e |= StepDownEnabled;
    return e;
  }

 private:
  QLineEdit* copies_;
};

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }
QString systemDefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

}  // namespace

PrintWindow::PrintWindow(PrintWindowContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setWindowTitle(u(print_text::kCaption));
  // Fixed size because every widget below is placed at a fixed pixel position, not by layouts.
  setFixedSize(474, 240);

  FZ1_ = new QGroupBox(u("打印机"), this);
  FZ1_->setGeometry(16, 16, 440, 80);
  DYZHK_ = new QComboBox(FZ1_);
  DYZHK_->setObjectName(QStringLiteral("DYZHK"));
  DYZHK_->setGeometry(16, 32, 312, 20);
  DYSX_ = new QPushButton(u("属 性"), FZ1_);
  DYSX_->setObjectName(QStringLiteral("DYSX"));
  DYSX_->setGeometry(351, 30, 72, 22);

  FZ2_ = new QGroupBox(u("打印范围"), this);
  FZ2_->setGeometry(16, 112, 152, 72);
  DXK1_ = new QRadioButton(u("全部孔"), FZ2_);
  DXK1_->setObjectName(QStringLiteral("DXK1"));
  DXK1_->setGeometry(16, 19, 80, 24);
  DXK2_ = new QRadioButton(u("当前孔"), FZ2_);
  DXK2_->setObjectName(QStringLiteral("DXK2"));
  DXK2_->setGeometry(16, 43, 64, 24);
  AN1_ = new QPushButton(u("另选"), FZ2_);
  AN1_->setObjectName(QStringLiteral("AN1"));
  AN1_->setGeometry(90, 28, 46, 24);
  // The window opens on printing every hole.
  DXK1_->setChecked(true);

  FZ3_ = new QGroupBox(u("副本"), this);
  FZ3_->setGeometry(184, 112, 152, 72);
  BQ1_ = new QLabel(u("份数:"), FZ3_);
  BQ1_->setGeometry(17, 19, 32, 16);
  DYFS_ = new QLineEdit(QStringLiteral("1"), FZ3_);
  DYFS_->setObjectName(QStringLiteral("DYFS"));
  DYFS_->setGeometry(56, 19, 72, 20);
  TJQ_ = new CopiesSpinner(DYFS_, FZ3_);
  TJQ_->setObjectName(QStringLiteral("TJQ"));
  TJQ_->setGeometry(103, 20, 24, 18);
  XZK1_ = new QCheckBox(u("逐份打印"), FZ3_);
  XZK1_->setObjectName(QStringLiteral("XZK1"));
  XZK1_->setGeometry(56, 43, 80, 24);
  XZK1_->setChecked(true);

  DYAN_ = new QPushButton(u("打 印"), this);
  DYAN_->setObjectName(QStringLiteral("DYAN"));
  DYAN_->setGeometry(358, 118, 88, 25);
  // Default button, so Enter in the window prints.
  DYAN_->setDefault(true);
  QX_ = new QPushButton(u("取 消"), this);
  QX_->setObjectName(QStringLiteral("QX"));
  QX_->setGeometry(358, 156, 88, 25);
  // The sheets as they will come out, before anything is printed.
  preview_ = new QPushButton(u("预 览"), this);
  preview_->setObjectName(QStringLiteral("YL"));
  preview_->setGeometry(358, 194, 88, 25);

  const QStringList printers = context_.printers ? context_.printers() : installedPrinters();
  const QString defaultName = context_.defaultPrinter ? context_.defaultPrinter() : systemDefaultPrinter();
  DYZHK_->addItems(printers);
  // Without a printer the user still gets the sheets, as a PDF file.
  DYZHK_->addItem(u(print_text::kPdf));
  // The default printer is preselected when it is listed; otherwise the first printer is chosen.
  // With no printers the PDF entry is the only item, so count() - 1 and 0 both select it.
  const int at = printers.indexOf(defaultName);
  DYZHK_->setCurrentIndex(at >= 0 ? at : (printers.isEmpty() ? DYZHK_->count() - 1 : 0));
  // PDF has no QPrinter (chosenPrinter returns null for it), so the properties button only works
  // for a real printer.
  DYSX_->setEnabled(!pdfChosen());
  connect(DYZHK_, &QComboBox::currentIndexChanged, this, [this] { DYSX_->setEnabled(!pdfChosen()); });

  connect(DYSX_, &QPushButton::clicked, this, &PrintWindow::showPrinterProperties);
  connect(AN1_, &QPushButton::clicked, this, &PrintWindow::pickHoles);
  connect(DYAN_, &QPushButton::clicked, this, &PrintWindow::printNow);
  connect(QX_, &QPushButton::clicked, this, &PrintWindow::reject);
  connect(preview_, &QPushButton::clicked, this, &PrintWindow::showPreview);
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::choosePdf() { DYZHK_->setCurrentIndex(DYZHK_->count() - 1); }

bool PrintWindow::pdfChosen() const {
  return DYZHK_->currentIndex() == DYZHK_->count() - 1;
}

// printer_ is reused while the name in DYZHK_ is unchanged, so properties set earlier carry into
// preview and printing. Choosing another name drops them: a new QPrinter is built from that
// printer's info and preparePrinter applies the sheet page setup to it.
QPrinter* PrintWindow::chosenPrinter() {
  if (pdfChosen()) return nullptr;
  const QString name = DYZHK_->currentText();
  if (!printer_ || printerName_ != name) {
    // The chosen printer is used directly: the system default printer stays as it is.
    printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printerName_ = name;
    preparePrinter(*printer_);
  }
  return printer_.get();
}

// The page setup dialog edits printer_ in place; for PDF nothing opens.
void PrintWindow::showPrinterProperties() {
  QPrinter* printer = chosenPrinter();
  if (!printer) return;
  QPageSetupDialog dialog(printer, this);
  dialog.exec();
  // The sheets are A4 with their own margins whatever the dialog set.
  preparePrinter(*printer);
}

void PrintWindow::pickHoles() {
  // Neither range: the picked holes are printed.
  for (QRadioButton* r : {DXK1_, DXK2_}) {
    // The radios are auto-exclusive, which keeps one checked; switching that off for the moment
    // lets both be cleared, and makeJob reads that state as the picked-holes range.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  // selection_ is a QPointer, so a dialog that deleted itself on close reads as null here; an open
  // one is closed so that only one dialog works on printHoles_.
  if (selection_) selection_->close();
  HoleSelectionContext context{context_.session, printHoles_, nullptr, nullptr};
  selection_ = new HoleSelectionDialog(std::move(context), this);
  selection_->setAttribute(Qt::WA_DeleteOnClose);
  selection_->open(SelectionMode::PrintSelection);
}

bool PrintWindow::makeJob(SheetJob& job) {
  Prompt& prompt = context_.session.project().prompt();
  // Copies are checked before any hole data is read, so a bad count stops without touching the
  // project.
  const std::optional<int> copies = parseCopies(DYFS_->text().toStdString());
  if (!copies) {
    prompt.warn(print_text::kBadCopies);
    return false;
  }
  std::vector<std::string> holes;
  // DXK1_ refreshes the hole order from the project and takes every number; DXK2_ takes the shown
  // hole, where an empty 孔号 means none is shown; with neither checked, the holes picked in the
  // selection dialog are used.
  if (DXK1_->isChecked()) {
    HoleOrder& order = context_.session.order();
    if (!order.refresh(context_.session.project())) {
      prompt.error(print_text::kReadFailed);
      return false;
    }
    holes = order.numbers();
  } else if (DXK2_->isChecked()) {
    const std::string& current = context_.session.current().孔号;
    if (current.empty()) {
      prompt.inform(print_text::kNoCurrentHole);
      return false;
    }
    holes = {current};
  } else {
    for (const PrintHole& h : printHoles_) holes.push_back(h.孔号);
    if (holes.empty()) {
      prompt.inform(print_text::kNoHoleChosen);
      return false;
    }
  }
  std::string missing;
  // missing receives the hole number that was not found, and the UnknownHole warning names it
  // through shownName.
  switch (preparePrint(context_.session.project(), holes, job.holes, &missing)) {
    case PrintPreparation::Ready:
      break;
    case PrintPreparation::NothingToPrint:
      prompt.inform(print_text::kNothingToPrint);
      return false;
    case PrintPreparation::UnknownHole:
      prompt.warn(std::string(print_text::kHoleGone) + shownName(missing));
      return false;
    case PrintPreparation::ReadFailed:
      prompt.error(print_text::kReadFailed);
      return false;
  }
  // The remaining fields are filled only after the holes were prepared, so a false return never
  // comes after these assignments.
  job.project = &context_.session.project();
  job.copies = *copies;
  job.collate = XZK1_->isChecked();
  job.numbering = readPageNumbering(context_.session.project());
  job.patterns = context_.patterns;
  job.codec = context_.codec;
  return true;
}

void PrintWindow::printNow() {
  SheetJob job;
  if (!makeJob(job)) return;
  Prompt& prompt = context_.session.project().prompt();
  // For PDF, cancelling the file dialog leaves the window open with no message; a failed write
  // reports the path and keeps the window open.
  if (pdfChosen()) {
    FileRequest request;
    request.save = true;
    request.name = "PDF";
    request.title = "保存PDF文件";
    request.filter = "PDF文件 (*.pdf);;所有文件 (*)";
    request.defaultSuffix = "pdf";
    const std::optional<std::string> path = prompt.chooseFile(request);
    if (!path) return;
    std::string error;
    if (!writeSheetsPdf(qs(*path), job, error)) {
      prompt.error(print_text::kPdfFailed + *path);
      return;
    }
    accept();
    return;
  }
  const QString name = DYZHK_->currentText();
  bool started = false;
  // A print hook in the context takes the place of the QPrinter path, in which case printer
  // validity is not checked here.
  if (context_.print) {
    started = context_.print(name, job);
  } else {
    QPrinter* printer = chosenPrinter();
    if (!printer || !printer->isValid()) {
      prompt.error(print_text::kNoPrinter);
      return;
    }
    started = printSheetsOn(*printer, job);
  }
  // Whichever path ran, the window closes only once a job started; otherwise the error names the
  // printer and the window stays open.
  if (!started) {
    prompt.error(print_text::kPrinterRefused + name.toStdString());
    return;
  }
  accept();
}

void PrintWindow::showPreview() {
  SheetJob job;
  if (!makeJob(job)) return;
  QPrinter* chosen = chosenPrinter();
  // A local high-resolution QPrinter stands in when PDF is chosen; it lives only as long as the
  // preview dialog.
  QPrinter pdf(QPrinter::HighResolution);
  QPrinter& printer = chosen ? *chosen : pdf;
  // The page setup is applied again so the preview shows the same sheets as printing.
  preparePrinter(printer);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(u(print_text::kCaption));
  // job is captured by reference; exec returns only after the preview closes, so job outlives
  // every paint request.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&job](QPrinter* p) {
    QPainter painter(p);
    paintSheets(painter, *p, p->resolution(), job);
  });
  preview.exec();
}

}  // namespace corvane
