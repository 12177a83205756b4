#include "ui/sheet_printing.h"

#include <fcntl.h>
#include <unistd.h>

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "common/app_settings.h"
#include "common/whole_file.h"
#include <cerrno>
#include <cstring>

#include "ui/glyph_mask_cache.h"
#include "ui/pdf_fonts.h"
#include "ui/qt_painter_surface.h"

namespace corvane {

namespace {

// A point is 0.3528 mm: 3.528 units of 0.1 mm.
constexpr double kSheetUnitsPerPoint = 25.4 / 72.0 * 10.0;

// The painter surface on a paged device: a new sheet asks the device for its next page
// and maps paper units onto it again.
class SheetSurface : public QtPainterSurface {
 public:
  SheetSurface(QPainter& painter, QPagedPaintDevice& device, int resolution)
      : QtPainterSurface(painter), painter_(painter), device_(device), resolution_(resolution) {
    setUnitsPerPoint(kSheetUnitsPerPoint);
    fit();
  }
  void newPage() override {
    device_.newPage();
    fit();
  }

 private:
  void fit() {
    const QRect paper = device_.pageLayout().fullRectPixels(resolution_);
    painter_.resetTransform();
    painter_.scale(paper.width() / static_cast<double>(kSheetWidth),
                   paper.height() / static_cast<double>(kSheetHeight));
  }
  QPainter& painter_;
  QPagedPaintDevice& device_;
  int resolution_;
};

QPageLayout a4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

}  // namespace

int paintSheets(QPainter& painter, QPagedPaintDevice& device, int resolution, const SheetJob& job) {
  SheetSurface surface(painter, device, resolution);
  // Every picture is decoded once for the whole job.
  ChartImages images(job.patterns, job.codec);
  if (!job.project) return -1;
  return printSheets(surface, *job.project, job.holes, job.copies, job.collate, images,
                     job.numbering);
}

void preparePrinter(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(a4Layout());
  printer.setCopyCount(1);
  printer.setCollateCopies(false);
}

bool printSheetsOn(QPrinter& printer, const SheetJob& job) {
  preparePrinter(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int sheets = paintSheets(painter, printer, printer.resolution(), job);
  return painter.end() && sheets >= 0;
}

namespace {

// The bytes of a PDF on their way to a file, through a buffer of its own. The first failed
// write (a full disk, a file size limit, an I/O error) is kept, and the final flush, sync
// and close are checked as well: Qt's file class forgets an earlier write error once a
// later flush succeeds, and its PDF writer never asks, so a cut-off file looked written.
class CheckedFileDevice : public QIODevice {
 public:
  ~CheckedFileDevice() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool openFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
      fail();
      return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  // True when every byte reached the file and it was closed without an error.
  bool finish() {
    flushBuffer();
    if (fd_ >= 0) {
      // A file system that reports a failed write only at the sync or the close.
      if (!failed_ && ::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail();
      if (::close(fd_) != 0 && !failed_) fail();
      fd_ = -1;
    }
    QIODevice::close();
    return !failed_;
  }
  const std::string& reason() const { return reason_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    buffer_.append(data, static_cast<std::size_t>(size));
    if (buffer_.size() >= kChunk) flushBuffer();
    return failed_ ? -1 : size;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  void fail() {
    if (!failed_) reason_ = std::strerror(errno);
    failed_ = true;
  }
  void flushBuffer() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0 && !failed_) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail();
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

  int fd_ = -1;
  bool failed_ = false;
  std::string reason_;
  std::string buffer_;
};

}  // namespace

bool writePdfFile(const std::string& path, const std::string& title, const PdfPages& pages,
                  std::string& error) {
  std::string reason;
  const auto write = [&](const std::string& temporary) {
    CheckedFileDevice file;
    if (!file.openFile(temporary)) {
      reason = file.reason();
      return false;
    }
    bool drawn = false;
    {
      QPdfWriter writer(&file);
      writer.setPageLayout(a4Layout());
      writer.setResolution(1200);
      writer.setCreator(QString::fromUtf8(kProgramTitle));
      writer.setTitle(QString::fromStdString(title));
      QPainter painter;
      if (painter.begin(&writer)) {
        drawn = pages(painter, writer, writer.resolution());
        drawn = painter.end() && drawn;
      }
    }
    const bool whole = file.finish();
    if (!whole) reason = file.reason();
    if (!drawn || !whole) return false;
    // Qt's file with its text maps and font names put right (see pdf_fonts.h).
    const std::string tidied = temporary + "-fonts";
    switch (tidyPdfFonts(temporary, tidied, reason)) {
      case PdfTidy::Tidied:
        if (::rename(tidied.c_str(), temporary.c_str()) != 0) {
          reason = std::strerror(errno);
          ::unlink(tidied.c_str());
          return false;
        }
        return true;
      case PdfTidy::NotRecognised:
        return true;
      case PdfTidy::Failed:
        return false;
    }
    return false;
  };
  const WholeFileStatus status = writeWholeFile(path, write);
  if (status != WholeFileStatus::Written) {
    error = "cannot write " + path;
    if (!reason.empty()) error += ": " + reason;
    return false;
  }
  return true;
}

bool writeSheetsPdf(const QString& path, const SheetJob& job, std::string& error) {
  return writePdfFile(
      path.toStdString(), "钻芯检测综合柱状图",
      [&](QPainter& painter, QPagedPaintDevice& writer, int resolution) {
        return paintSheets(painter, writer, resolution, job) >= 0;
      },
      error);
}

}  // namespace corvane
