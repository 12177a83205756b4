#pragma once
// The window "生成文字报告" (成果报告 › 生成文字报告…): the piles to report (every tested pile
// checked at first), the template (the FORM folders' 报告模板*.docx, the project's own
// chosen) and the file to write (.docx, or .pdf through LibreOffice). "生成" runs the
// report with a progress window that can cancel it; a report written is offered to open.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {

class ImageCodec;
class PatternSource;
class ProjectDatabase;
struct ReportRequest;

namespace written_report_text {
inline constexpr const char* kCaption = "生成文字报告";
inline constexpr const char* kFilter = "Word文档 (*.docx);;PDF文件 (*.pdf)";
}  // namespace written_report_text

class WrittenReportDialog : public QDialog {
  Q_OBJECT
 public:
  // templateFolders: where the 报告模板*.docx files are listed from.
  WrittenReportDialog(ProjectDatabase& project, const PatternSource* patterns,
                      const ImageCodec* codec, const std::vector<std::string>& templateFolders,
                      QWidget* parent = nullptr);

  QListWidget* piles() const { return piles_; }
  QComboBox* templates() const { return templates_; }
  QLineEdit* output() const { return output_; }
  QPushButton* generateButton() const { return generate_; }

  // What the window asks for as it stands; every pile checked asks for all of them.
  ReportRequest request() const;
  // "浏览…": the file dialog of the report file.
  void browse();
  // "生成": writes the report; the window closes when it was written.
  void generate();
  // Where the last report was written (empty before).
  const std::string& written() const { return written_; }

 private:
  ProjectDatabase& project_;
  const PatternSource* patterns_;
  const ImageCodec* codec_;
  QListWidget* piles_ = nullptr;
  QComboBox* templates_ = nullptr;
  QLineEdit* output_ = nullptr;
  QPushButton* generate_ = nullptr;
  std::string written_;
};

// Opens the window over the parent (modal).
void openWrittenReport(ProjectDatabase& project, const PatternSource* patterns,
                       const ImageCodec* codec, QWidget* parent);

}  // namespace corvane
