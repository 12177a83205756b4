#pragma once
// The print window "打印": the printer (or Qt's PDF output), which holes, how many copies
// and whether they are collated; a preview of the exact sheets; the job itself. The sheets
// come from the chart code's paper profile through the printing adapter.
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/print_job.h"
#include "gui/shared/hole_selection_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QAbstractSpinBox;

namespace corvane {

class ImageCodec;
class PatternSource;
class ProjectSession;
struct SheetJob;

namespace print_text {
inline constexpr const char* kCaption = "打印";
inline constexpr const char* kPdf = "PDF";
inline constexpr const char* kBadCopies = "份数应为1到999之间的整数，未打印。";
inline constexpr const char* kNoHoleChosen = "没有选择要打印的钻芯孔，未打印。";
inline constexpr const char* kNoCurrentHole = "当前没有显示的钻芯孔，未打印。";
inline constexpr const char* kNothingToPrint = "没有可打印的钻芯孔，未打印。";
inline constexpr const char* kHoleGone = "钻芯孔不存在，未打印：";
inline constexpr const char* kReadFailed = "读取钻芯孔数据失败，未打印。";
inline constexpr const char* kNoPrinter = "没有可用的打印机，未打印。";
inline constexpr const char* kPrinterRefused = "打印机无法开始打印任务，未打印：";
inline constexpr const char* kPdfFailed = "无法写入PDF文件：";
}  // namespace print_text

struct PrintWindowContext {
  // The open project; "当前孔" prints its hole on show.
  ProjectSession& session;
  const PatternSource* patterns = nullptr;
  const ImageCodec* codec = nullptr;
  // The installed printers and the system default; empty: asked from Qt PrintSupport.
  std::function<QStringList()> printers{};
  std::function<QString()> defaultPrinter{};
  // Runs the job on a printer (tests replace it; default: Qt PrintSupport). False when the
  // printer did not start the job.
  std::function<bool(const QString& printer, const SheetJob& job)> print{};
};

class PrintWindow : public QDialog {
  Q_OBJECT
 public:
  PrintWindow(PrintWindowContext context, QWidget* parent = nullptr);
  ~PrintWindow() override;

  QComboBox* printerBox() const { return DYZHK_; }
  QPushButton* propertiesButton() const { return DYSX_; }
  QRadioButton* allHoles() const { return DXK1_; }
  QRadioButton* currentHole() const { return DXK2_; }
  QPushButton* pickButton() const { return AN1_; }
  QLineEdit* copiesBox() const { return DYFS_; }
  QAbstractSpinBox* spinner() const { return TJQ_; }
  QCheckBox* collateBox() const { return XZK1_; }
  QPushButton* printButton() const { return DYAN_; }
  QPushButton* cancelButton() const { return QX_; }
  QPushButton* previewButton() const { return preview_; }
  HoleSelectionDialog* selectionDialog() const { return selection_; }
  const std::vector<PrintHole>& printHoles() const { return printHoles_; }

  // The job the window would print now; false (the user told why) when it cannot.
  bool makeJob(SheetJob& job);
  // "打 印": prints and closes; stays open when nothing was printed.
  void printNow();
  // Qt's print preview of the exact sheets.
  void showPreview();
  // Chooses the PDF file in place of a printer (文件 › 导出 › PDF opens the window so).
  void choosePdf();

 private:
  void pickHoles();
  void stepCopies(int delta);
  void showPrinterProperties();
  bool pdfChosen() const;
  // The printer chosen in DYZHK, with what its properties dialog set; null for PDF.
  QPrinter* chosenPrinter();

  PrintWindowContext context_;
  std::vector<PrintHole> printHoles_;
  QGroupBox* FZ1_ = nullptr;
  QComboBox* DYZHK_ = nullptr;
  QPushButton* DYSX_ = nullptr;
  QGroupBox* FZ2_ = nullptr;
  QRadioButton* DXK1_ = nullptr;
  QRadioButton* DXK2_ = nullptr;
  QPushButton* AN1_ = nullptr;
  QGroupBox* FZ3_ = nullptr;
  QLabel* BQ1_ = nullptr;
  QLineEdit* DYFS_ = nullptr;
  QAbstractSpinBox* TJQ_ = nullptr;
  QCheckBox* XZK1_ = nullptr;
  QPushButton* DYAN_ = nullptr;
  QPushButton* QX_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPointer<HoleSelectionDialog> selection_;
  std::unique_ptr<QPrinter> printer_;
  QString printerName_;
};

}  // namespace corvane
