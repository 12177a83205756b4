// Pattern pictures (GIF, JPEG, PNG) from a pattern store that may be damaged or
// hostile: decoded to a picture of consistent size or refused as empty (drawn white),
// then tiled into a hatch as the log does.
#include "chart/chart_images.h"
#include "common/image.h"
#include "common/pattern_source.h"
#include "fuzz_support.h"
#include "ui/qt_image_codec.h"

using namespace corvane;

namespace {

// A store in which every pattern and symbol has the fuzzer's bytes.
class OnePictureStore : public PatternSource {
 public:
  explicit OnePictureStore(Bytes bytes) : bytes_(std::move(bytes)) {}
  Bytes patternImage(const std::string&) const override { return bytes_; }
  std::vector<std::string> patternNames() const override { return {"粘土"}; }
  Bytes weatheringSymbol(const std::string&) const override { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QtImageCodec codec;
  const OnePictureStore store(Bytes(data, data + size));
  ChartImages images(&store, &codec);
  const Image& picture = images.pattern("粘土");
  images.weathering("强风化");
  if (picture.empty()) return 0;
  fuzz::require(picture.pixels.size() ==
                    static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
                "a picture holds width x height pixels");
  const Image hatch = makeTiledImage(picture, 97, 61);
  fuzz::require(hatch.width == 97 && hatch.height == 61 && hatch.pixels.size() == 97u * 61u,
                "a hatch has the size asked for");
  fuzz::require(hatch.at(0, 0) == picture.at(0, 0), "a hatch starts with the tile's corner");
  // Small pictures only: a PNG round trip of a large one costs time and finds nothing new.
  if (picture.pixels.size() <= 64 * 64) {
    const Image again = codec.decode(codec.encodePng(picture));
    fuzz::require(again.width == picture.width && again.height == picture.height,
                  "a picture written as PNG reads back at its size");
  }
  return 0;
}
