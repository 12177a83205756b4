#include "ui/chart_render.h"

#include <QPainter>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "chart/chart_layout.h"
#include "common/png_writer.h"
#include "common/whole_file.h"
#include "ui/qt_painter_surface.h"
#include "ui/qt_text.h"

namespace corvane {

QImage renderChartImage(const ChartContext& context, int k, ChartPage* page,
                        GlyphMaskCache* glyphs) {
  k = std::max(1, k);
  QImage image(ChartLayout::kPageWidth * k, ChartLayout::kPageHeight * k, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtPainterSurface::fitPage(painter, image.width(), image.height());
  GlyphMaskCache local;
  QtPainterSurface surface(painter, glyphs ? glyphs : &local);
  ChartPage result = redrawChart(surface, context);
  painter.end();
  if (page) *page = std::move(result);
  return image;
}

bool writePageImage(const QImage& image, const std::string& path, std::string& error) {
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  IndexedPixels indexed;
  const bool reduced =
      reduceToIndexed(reinterpret_cast<const std::uint32_t*>(rgb.constBits()), rgb.width(),
                      rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()) / 4, indexed);
  WholeFileStatus status = WholeFileStatus::WriteFailed;
  if (!reduced) {
    // More colours than a palette holds (pictures of the user's own): true colour.
    status = writeWholeFile(
        path, [&](const std::string& temporary) { return rgb.save(qs(temporary), "PNG"); },
        {.durable = false});
  } else if (const Bytes png = encodeIndexedPng(indexed); !png.empty()) {
    status = writeWholeBytes(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
        {.durable = false});
  }
  if (status != WholeFileStatus::Written) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

namespace {

// Encodes and writes the pages drawn by the export's thread on a few threads of their
// own, so that drawing a page and packing the ones before it overlap. The number of pages
// waiting is bounded, which bounds the memory.
class PageEncoders {
 public:
  PageEncoders(int threads, std::size_t maxWaiting) : maxWaiting_(maxWaiting) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { run(); });
  }
  ~PageEncoders() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }

  // False when a page before failed (nothing more is queued then).
  bool submit(QImage image, std::string path) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.size() + busy_ < maxWaiting_ || failedAt_ != kNone; });
    if (failedAt_ != kNone) return false;
    queue_.push_back(Job{next_++, std::move(image), std::move(path)});
    wake_.notify_one();
    return true;
  }

  bool finish(std::string& error, std::size_t& done) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    if (failedAt_ == kNone) return true;
    error = error_;
    done = failedAt_;
    return false;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Job {
    std::size_t sequence;
    QImage image;
    std::string path;
  };

  void run() {
    for (;;) {
      Job job;
      bool skip = false;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        skip = failedAt_ != kNone;
      }
      std::string error;
      const bool ok = !skip && writePageImage(job.image, job.path, error);
      {
        std::lock_guard lock(mutex_);
        --busy_;
        if (!ok && !error.empty() && (failedAt_ == kNone || job.sequence < failedAt_)) {
          failedAt_ = job.sequence;
          error_ = error;
        }
      }
      room_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, room_;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  std::size_t maxWaiting_;
  std::size_t busy_ = 0;
  std::size_t next_ = 0;
  std::size_t failedAt_ = kNone;
  std::string error_;
  bool stopping_ = false;
};

}  // namespace

PageWriter pngPageWriter(int k) {
  k = std::max(1, k);
  // One set of glyph masks for every page of the export.
  auto glyphs = std::make_shared<GlyphMaskCache>();
  auto drawPage = [k, glyphs](const PageDrawer& draw) {
    QImage image(ChartLayout::kPageWidth * k, ChartLayout::kPageHeight * k, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtPainterSurface::fitPage(painter, image.width(), image.height());
    QtPainterSurface surface(painter, glyphs.get());
    draw(surface);
    painter.end();
    return image;
  };
  // Pages of more than 16 MB (scales beyond 2) are written one at a time, where they are
  // drawn, so that the pages waiting never hold much memory.
  const std::size_t pageBytes = std::size_t{ChartLayout::kPageWidth} * ChartLayout::kPageHeight * 4 * static_cast<std::size_t>(k) * k;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (cores < 2 || pageBytes > (std::size_t{16} << 20)) {
    return [drawPage](const PageDrawer& draw, const std::string& path, std::string& error) {
      return writePageImage(drawPage(draw), path, error);
    };
  }
  const int threads = std::min(cores - 1, 3);
  auto encoders = std::make_shared<PageEncoders>(threads, static_cast<std::size_t>(threads) + 1);
  return PageWriter(
      [drawPage, encoders](const PageDrawer& draw, const std::string& path, std::string& error) {
        if (encoders->submit(drawPage(draw), path)) return true;
        std::size_t done = 0;
        encoders->finish(error, done);
        return false;
      },
      [encoders](std::string& error, std::size_t& done) { return encoders->finish(error, done); });
}

}  // namespace corvane
