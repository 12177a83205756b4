#pragma once
// A drawing surface that writes the page as a standalone SVG document in page units
// (840 x 1188, one unit 0.25 mm): one element per drawing call, pictures embedded as PNG
// data URIs (a hatch tile once a document, repeated by patterns), texts as text elements positioned by their top-left corner.
#include <map>
#include <string>

#include "chart/drawing_surface.h"

namespace corvane {

class SvgSurface : public DrawingSurface {
 public:
  // Pictures already encoded, by their pixels and size: kept by an export over all its
  // documents, so that a hatch tile or symbol is packed once for the whole export.
  // Bounded: once it holds kMaxBytes, further pictures are kept for their document only.
  struct EncodedPictures {
    static constexpr std::size_t kMaxBytes = 32u << 20;
    std::map<std::string, std::string> uris;
    std::size_t bytes = 0;
  };

  // The codec encodes the embedded pictures; it (and the cache, when given) must outlive
  // the surface.
  explicit SvgSurface(const ImageCodec& codec, EncodedPictures* cache = nullptr);

  void setPenWidth(int width) override { penWidth_ = width; }
  void setBrushColor(BrushColor color) override { brush_ = color; }
  void setInkColor(InkColor color) override { ink_ = color; }
  void setFont(int pointSize, bool bold) override;
  void setFontHeight(int height, bool bold) override;
  void clear(int x, int y, int w, int h) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int x1, int y1, int x2, int y2) override;
  void fillRectangle(int x1, int y1, int x2, int y2) override;
  void drawPolygon(const std::vector<SurfacePoint>& points) override;
  void writeAt(int x, int y, const std::string& text) override;
  void drawImage(const Image& image, int x, int y, int w, int h) override;
  void copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) override;
  // One <image> of the tile in the document's definitions, and for each hatch a pattern
  // that repeats it, scaled as the tiled picture would be, filling the hatch's rectangle.
  void drawTiledImage(const Image& tile, int tileWidth, int tileHeight, int x, int y, int w,
                      int h) override;

  // The complete document.
  std::string document() const;

 private:
  std::string strokeAttributes() const;
  std::string fillOf() const;
  std::string dataUri(const Image& image);
  static std::string pictureKey(const Image& image);

  const ImageCodec& codec_;
  std::string body_;
  int penWidth_ = 0;
  BrushColor brush_ = BrushColor::White;
  InkColor ink_;
  std::string inkText() const;
  double fontSize_ = 12;  // page units
  bool bold_ = false;
  // The same picture (a symbol repeated on a page) is encoded once per document.
  EncodedPictures own_;
  EncodedPictures& encoded_;
  // Tiles defined once in the document, by pixels: their element ids.
  std::map<std::string, std::string> tiles_;
  std::string defs_;
  int patterns_ = 0;
};

// Text as XML character data or attribute value: markup characters escaped, characters
// that XML does not allow replaced by U+FFFD, invalid UTF-8 repaired.
std::string xmlEscape(const std::string& text);
std::string base64(const Bytes& bytes);

}  // namespace corvane
