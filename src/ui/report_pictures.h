#pragma once
// The pictures of the log pages in the written report: each page is the printed sheet
// (the same drawing as printing and --export-pdf) painted onto an image at the report's
// resolution, cut to the area the sheet uses, and packed as a lossless PNG. Pages are
// drawn on the calling thread and packed on others while the next ones are drawn.
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "report/docx_report.h"
#include "ui/glyph_mask_cache.h"

class QImage;

namespace corvane {

// The page as the report shows it: kLogPictureArea of the sheet at kLogPictureDpi.
QImage renderLogPicture(const ChartPageData& data, int page, ChartImages& images,
                        const PageNumbering& numbering, GlyphMaskCache* glyphs = nullptr);
// The file of such a picture: one bit a pixel (black where the page is darker than mid
// grey) when the page has no colour, as a group 4 TIFF or (Png) a PNG; otherwise a PNG of
// its colours in a palette, read back unchanged, or true colour beyond 256 of them.
std::string encodeLogPicture(const QImage& image,
                             LogPictureFormat format = LogPictureFormat::Compact);

class SheetPictureMaker : public LogPictureMaker {
 public:
  // Either may be null (hatches and symbols then stay white).
  SheetPictureMaker(const PatternSource* patterns, const ImageCodec* codec);
  ~SheetPictureMaker() override;

  void setFormat(LogPictureFormat format) override { format_ = format; }
  bool add(const ChartPageData& hole, int page, const PageNumbering& numbering) override;
  bool finish(std::vector<std::string>& pngs, std::string& error) override;

 private:
  class Packers;
  ChartImages images_;
  GlyphMaskCache glyphs_;
  std::unique_ptr<Packers> packers_;
  LogPictureFormat format_ = LogPictureFormat::Compact;
};

}  // namespace corvane
