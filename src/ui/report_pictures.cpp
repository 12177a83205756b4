#include "ui/report_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "common/png_writer.h"
#include "common/tiff_writer.h"
#include "ui/sheet_printing.h"

namespace corvane {

namespace {

constexpr double kPixelsPerUnit = kLogPictureDpi / 254.0;  // a unit is 0.1 mm

int pixels(int units) { return static_cast<int>(units * kPixelsPerUnit + 0.5); }

}  // namespace

QImage renderLogPicture(const ChartPageData& data, int page, ChartImages& images,
                        const PageNumbering& numbering, GlyphMaskCache* glyphs) {
  const LogPictureArea& a = kLogPictureArea;
  QImage image(pixels(a.width), pixels(a.height), QImage::Format_RGB32);
  image.fill(Qt::white);
  // The physical size travels with the picture, so that viewers show it at its scale.
  const int dotsPerMetre = static_cast<int>(kLogPictureDpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  QPainter painter(&image);
  painter.scale(kPixelsPerUnit, kPixelsPerUnit);
  painter.translate(-a.left, -a.top);
  GlyphMaskCache local;
  paintSheet(painter, data, page, images, numbering, glyphs ? glyphs : &local);
  painter.end();
  return image;
}

namespace {

// A drawn page as the packers take it: one byte a pixel (grey levels or a palette), or the
// image itself when it holds more colours than a palette.
struct DrawnPage {
  IndexedPixels pixels;
  QImage trueColour;
  LogPictureFormat format = LogPictureFormat::Compact;
};

DrawnPage reduced(QImage image, LogPictureFormat format) {
  DrawnPage page;
  page.format = format;
  if (image.format() == QImage::Format_RGB32 &&
      reduceToIndexed(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                      image.height(), static_cast<std::size_t>(image.bytesPerLine()) / 4,
                      page.pixels))
    return page;
  page.pixels = IndexedPixels{};
  page.trueColour = std::move(image);
  return page;
}

std::string packed(const DrawnPage& page) {
  if (page.trueColour.isNull()) {
    // A page in black and grey is printed in black: one bit a pixel, fax-packed. A page
    // with colours (pictures of the user's own) keeps them in a palette.
    const bool bilevel = page.pixels.palette.empty();
    const Bytes file = !bilevel ? encodeIndexedPng(page.pixels)
                       : page.format == LogPictureFormat::Png
                           ? encodeBilevelPng(page.pixels)
                           : encodeBilevelTiff(page.pixels, kLogPictureDpi);
    return std::string(file.begin(), file.end());
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!page.trueColour.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

}  // namespace

std::string encodeLogPicture(const QImage& image, LogPictureFormat format) {
  return packed(reduced(image, format));
}

// Packs the drawn pages on a few threads of their own; the pages waiting are bounded,
// which bounds the memory.
class SheetPictureMaker::Packers {
 public:
  explicit Packers(int threads) : maxWaiting_(static_cast<std::size_t>(threads) + 1) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { run(); });
  }
  ~Packers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }

  void submit(DrawnPage page) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.size() + busy_ < maxWaiting_; });
    const std::size_t index = results_.size();
    results_.emplace_back();
    queue_.push_back({index, std::move(page)});
    wake_.notify_one();
  }

  bool finish(std::vector<std::string>& out, std::string& error) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    out = std::move(results_);
    results_.clear();
    for (const std::string& png : out)
      if (png.empty()) {
        error = "无法生成柱状图图片";
        return false;
      }
    return true;
  }

 private:
  struct Job {
    std::size_t index;
    DrawnPage page;
  };
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
      }
      std::string png = packed(job.page);
      {
        std::lock_guard lock(mutex_);
        results_[job.index] = std::move(png);
        --busy_;
      }
      room_.notify_all();
    }
  }

  std::size_t maxWaiting_;
  std::mutex mutex_;
  std::condition_variable wake_, room_;
  std::deque<Job> queue_;
  std::vector<std::string> results_;
  std::vector<std::thread> workers_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
};

SheetPictureMaker::SheetPictureMaker(const PatternSource* patterns, const ImageCodec* codec)
    : images_(patterns, codec) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  packers_ = std::make_unique<Packers>(std::clamp(cores - 1, 1, 3));
}

SheetPictureMaker::~SheetPictureMaker() = default;

bool SheetPictureMaker::add(const ChartPageData& hole, int page, const PageNumbering& numbering) {
  QImage image = renderLogPicture(hole, page, images_, numbering, &glyphs_);
  if (image.isNull()) return false;
  // A quarter of the drawn image waits for the packers: the pages in flight stay small.
  packers_->submit(reduced(std::move(image), format_));
  return true;
}

bool SheetPictureMaker::finish(std::vector<std::string>& pngs, std::string& error) {
  return packers_->finish(pngs, error);
}

}  // namespace corvane
