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

namespace {

// writePageImage with the encoder of the thread that packs the page.
bool writePage(const QImage& image, const std::string& path, std::string& error,
               PngEncoder& encoder) {
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  bool tooManyColours = false;
  const Bytes png = encoder.page(reinterpret_cast<const std::uint32_t*>(rgb.constBits()),
                                 rgb.width(), rgb.height(),
                                 static_cast<std::size_t>(rgb.bytesPerLine()) / 4, &tooManyColours);
  WholeFileStatus status = WholeFileStatus::WriteFailed;
  if (tooManyColours) {
    // More colours than a palette holds (pictures of the user's own): true colour.
    status = writeWholeFile(
        path, [&](const std::string& temporary) { return rgb.save(qs(temporary), "PNG"); },
        {.durable = false});
  } else if (!png.empty()) {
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

// The page images of an export, handed back once written and drawn over again: a page
// is four megabytes or more, and making it anew for each of thousands of pages costs more
// than drawing it.
class SparePages {
 public:
  QImage take(int width, int height) {
    {
      std::lock_guard lock(mutex_);
      while (!spare_.empty()) {
        QImage image = std::move(spare_.back());
        spare_.pop_back();
        if (image.width() == width && image.height() == height) return image;
      }
    }
    return QImage(width, height, QImage::Format_RGB32);
  }
  void giveBack(QImage&& image) {
    // Only an image no one else holds: drawing on it must not copy it.
    if (image.format() != QImage::Format_RGB32 || !image.isDetached()) return;
    std::lock_guard lock(mutex_);
    if (spare_.size() < kKept) spare_.push_back(std::move(image));
  }

 private:
  static constexpr std::size_t kKept = 8;
  std::mutex mutex_;
  std::vector<QImage> spare_;
};

}  // namespace

bool writePageImage(const QImage& image, const std::string& path, std::string& error) {
  PngEncoder encoder(image.width() <= ChartLayout::kPageWidth ? PngEncoder::Deflate::Fast
                                                              : PngEncoder::Deflate::Small);
  return writePage(image, path, error, encoder);
}

namespace {

// Encodes and writes the pages drawn by the export's thread on a few threads of their
// own, so that drawing a page and packing the ones before it overlap. The number of pages
// waiting is bounded, which bounds the memory.
class PageEncoders {
 public:
  PageEncoders(int threads, std::size_t maxWaiting, std::shared_ptr<SparePages> spare,
               PngEncoder::Deflate deflate)
      : maxWaiting_(maxWaiting), spare_(std::move(spare)), deflate_(deflate) {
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
    PngEncoder encoder(deflate_);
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
      const bool ok = !skip && writePage(job.image, job.path, error, encoder);
      spare_->giveBack(std::move(job.image));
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
  std::shared_ptr<SparePages> spare_;
  PngEncoder::Deflate deflate_;
};

}  // namespace

PageWriter pngPageWriter(int k) {
  k = std::max(1, k);
  // One set of glyph masks for every page of the export.
  auto glyphs = std::make_shared<GlyphMaskCache>();
  auto spare = std::make_shared<SparePages>();
  // Pages at their own size are packed fast; enlarged pages, where the fast deflate packs
  // up to a sixth larger, by zlib (see PngEncoder).
  const PngEncoder::Deflate deflate = k == 1 ? PngEncoder::Deflate::Fast : PngEncoder::Deflate::Small;
  auto drawPage = [k, glyphs, spare](const PageDrawer& draw) {
    // Not filled here: the drawer clears the whole page first.
    QImage image = spare->take(ChartLayout::kPageWidth * k, ChartLayout::kPageHeight * k);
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
    auto encoder = std::make_shared<PngEncoder>(deflate);
    return [drawPage, spare, encoder](const PageDrawer& draw, const std::string& path,
                                      std::string& error) {
      QImage page = drawPage(draw);
      const bool ok = writePage(page, path, error, *encoder);
      spare->giveBack(std::move(page));
      return ok;
    };
  }
  const int threads = std::min(cores - 1, 3);
  auto encoders =
      std::make_shared<PageEncoders>(threads, static_cast<std::size_t>(threads) + 1, spare, deflate);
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
