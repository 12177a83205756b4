/*
 * Turns drawing calls into SVG text. Each call appends one element to body_, using the pen, brush,
 * ink and font that the setters stored beforehand. Pictures become base64 PNG data URIs through
 * dataUri, which looks in the shared cache and then the surface's own before encoding. A hatch
 * defines its tile once in defs_ and adds a scaled pattern each time it is drawn. document() wraps
 * defs_ and body_ in a page-sized svg element over a white background, so it belongs after the
 * drawing.
 */
#include "chart/svg_surface.h"

#include <algorithm>
#include <cstdio>

#include "chart/chart_layout.h"
#include "common/gbk.h"

namespace corvane {

namespace {

// Up to six significant digits without trailing zeros: 12.0 gives "12", 40/3 gives "13.3333".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Starts with a blank so attributes can be chained: attr("x", 5) gives ` x="5"`.
std::string attr(const char* name, int v) {
  return std::string(" ") + name + "=\"" + std::to_string(v) + "\"";
}

}  // namespace

// Each full group of three bytes becomes four characters. A leftover single byte gives two
// characters and "==", two leftover bytes give three and "=": 5 bytes give 8 characters, as
// reserved.
std::string base64(const Bytes& bytes) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += tbl[n >> 18];
    out += tbl[(n >> 12) & 63];
    out += tbl[(n >> 6) & 63];
    out += tbl[n & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    out += tbl[n >> 18];
    out += tbl[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? tbl[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // decodeUtf8 advances pos past the character it reads.
    const char32_t cp = gbk::decodeUtf8(text, pos);
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        // The characters XML 1.0 allows: tab, line feed, carriage return and the listed ranges.
        // Other control characters and U+FFFE/U+FFFF become U+FFFD.
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD ||
                             (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
                             (cp >= 0x10000 && cp <= 0x10FFFF);
        gbk::appendUtf8(out, allowed ? cp : U'\uFFFD');
      }
    }
  }
  return out;
}

// encoded_ refers to the caller's cache when one is given, otherwise to own_.
SvgSurface::SvgSurface(const ImageCodec& codec, EncodedPictures* cache)
    : codec_(codec), encoded_(cache ? *cache : own_) {}

// A point is 4/3 of a page unit, as on the screen page where one unit is one pixel.
void SvgSurface::setFont(int pointSize, bool bold) {
  // 9 points give 12 page units.
  fontSize_ = pointSize * 4.0 / 3.0;
  bold_ = bold;
}

void SvgSurface::setFontHeight(int height, bool bold) {
  // The height is taken as page units directly.
  fontSize_ = height;
  bold_ = bold;
}

std::string SvgSurface::strokeAttributes() const {
  // A pen width of 0 or less is written as 1.
  return " stroke=\"" + inkText() + "\" stroke-width=\"" + std::to_string(std::max(penWidth_, 1)) + "\"";
}

std::string SvgSurface::inkText() const {
  // Black is written by name; other inks become #rrggbb, each channel masked to two hex digits so
  // the 8-byte buffer holds it.
  if (ink_ == kBlackInk) return "black";
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ink_.r & 255, ink_.g & 255, ink_.b & 255);
  return buf;
}

std::string SvgSurface::fillOf() const {
  return brush_ == BrushColor::Black ? "black" : "white";
}

// Paints white without a stroke, whatever the brush.
void SvgSurface::clear(int x, int y, int w, int h) {
  body_ += "<rect" + attr("x", x) + attr("y", y) + attr("width", w) + attr("height", h) +
           " fill=\"white\"/>\n";
}

void SvgSurface::drawLine(int x1, int y1, int x2, int y2) {
  body_ += "<line" + attr("x1", x1) + attr("y1", y1) + attr("x2", x2) + attr("y2", y2) +
           strokeAttributes() + "/>\n";
}

void SvgSurface::drawRectangle(int x1, int y1, int x2, int y2) {
  // The corners may come in any order: (30,40,10,20) gives x 10, y 20, width 20, height 20.
  body_ += "<rect" + attr("x", std::min(x1, x2)) + attr("y", std::min(y1, y2)) +
           attr("width", std::abs(x2 - x1)) + attr("height", std::abs(y2 - y1)) + " fill=\"" +
           fillOf() + "\"" + strokeAttributes() + "/>\n";
}

void SvgSurface::fillRectangle(int x1, int y1, int x2, int y2) {
  // The same rectangle as drawRectangle, filled by the brush but without a stroke.
  body_ += "<rect" + attr("x", std::min(x1, x2)) + attr("y", std::min(y1, y2)) +
           attr("width", std::abs(x2 - x1)) + attr("height", std::abs(y2 - y1)) + " fill=\"" +
           fillOf() + "\"/>\n";
}

void SvgSurface::drawPolygon(const std::vector<SurfacePoint>& points) {
  std::string pts;
  for (const auto& p : points) {
    if (!pts.empty()) pts += ' ';
    pts += std::to_string(p.x) + "," + std::to_string(p.y);
  }
  body_ += "<polygon points=\"" + pts + "\" fill=\"" + fillOf() + "\"" + strokeAttributes() +
           "/>\n";
}

void SvgSurface::writeAt(int x, int y, const std::string& text) {
  // text-before-edge puts the text's top at y, so the given point is its top-left corner. A fill
  // is written only for ink other than black.
  body_ += "<text" + attr("x", x) + attr("y", y) +
           " dominant-baseline=\"text-before-edge\" font-size=\"" + num(fontSize_) + "\"" +
           (bold_ ? " font-weight=\"bold\"" : "") +
           (ink_ == kBlackInk ? std::string() : " fill=\"" + inkText() + "\"") + ">" + xmlEscape(text) + "</text>\n";
}

// The raw pixel bytes followed by "WxH", so the same pixels in another shape get another key.
std::string SvgSurface::pictureKey(const Image& image) {
  std::string key(reinterpret_cast<const char*>(image.pixels.data()),
                  image.pixels.size() * sizeof(std::uint32_t));
  key += std::to_string(image.width) + "x" + std::to_string(image.height);
  return key;
}

std::string SvgSurface::dataUri(const Image& image) {
  std::string key = pictureKey(image);
  // The given cache first, then the document's own; without a cache both are own_.
  for (const EncodedPictures* cache : {&encoded_, &own_}) {
    auto it = cache->uris.find(key);
    if (it != cache->uris.end()) return it->second;
  }
  std::string uri = "data:image/png;base64," + base64(codec_.encodePng(opaqueOnWhite(image)));
  // Stored in the shared cache while its counted bytes (keys plus URIs) stay within kMaxBytes;
  // beyond that, only for this document.
  EncodedPictures& keep =
      encoded_.bytes + key.size() + uri.size() <= EncodedPictures::kMaxBytes ? encoded_ : own_;
  keep.bytes += key.size() + uri.size();
  keep.uris.emplace(std::move(key), uri);
  return uri;
}

void SvgSurface::drawImage(const Image& image, int x, int y, int w, int h) {
  // Nothing for an empty area; an empty picture leaves a white rectangle.
  if (w <= 0 || h <= 0) return;
  if (image.empty()) {
    body_ += "<rect" + attr("x", x) + attr("y", y) + attr("width", w) + attr("height", h) +
             " fill=\"white\"/>\n";
    return;
  }
  body_ += "<image" + attr("x", x) + attr("y", y) + attr("width", w) + attr("height", h) +
           " preserveAspectRatio=\"none\" xlink:href=\"" + dataUri(image) + "\"/>\n";
}

void SvgSurface::drawTiledImage(const Image& tile, int tileWidth, int tileHeight, int x, int y,
                                int w, int h) {
  if (w <= 0 || h <= 0) return;
  // A tile with fewer pixels than width × height is handled like an empty one.
  if (tileWidth <= 0 || tileHeight <= 0 || tile.empty() ||
      tile.pixels.size() < static_cast<std::size_t>(tile.width) * tile.height) {
    // Nothing to repeat: the plain picture (white) as any engine draws it.
    DrawingSurface::drawTiledImage(tile, tileWidth, tileHeight, x, y, w, h);
    return;
  }
  std::string key = pictureKey(tile);
  auto it = tiles_.find(key);
  if (it == tiles_.end()) {
    // Tile ids t1, t2, … in the order tiles are first drawn on this surface.
    const std::string id = "t" + std::to_string(tiles_.size() + 1);
    defs_ += "<image id=\"" + id + "\"" + attr("width", tile.width) + attr("height", tile.height) +
             " preserveAspectRatio=\"none\" xlink:href=\"" + dataUri(tile) + "\"/>\n";
    it = tiles_.emplace(std::move(key), id).first;
  }
  // The tiled picture (tileWidth x tileHeight) is stretched to w x h: so is the pattern.
  const std::string id = "h" + std::to_string(++patterns_);
  body_ += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\"" +
           attr("width", tile.width) + attr("height", tile.height) +
           " patternTransform=\"matrix(" + num(static_cast<double>(w) / tileWidth) + " 0 0 " +
           num(static_cast<double>(h) / tileHeight) + " " + std::to_string(x) + " " +
           std::to_string(y) + ")\"><use xlink:href=\"#" + it->second + "\"/></pattern>\n";
  body_ += "<rect" + attr("x", x) + attr("y", y) + attr("width", w) + attr("height", h) +
           " fill=\"url(#" + id + ")\"/>\n";
}

void SvgSurface::copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) {
  if (w <= 0 || h <= 0) return;
  // The cut region goes through drawImage, so it is cached and embedded like any other picture.
  drawImage(imageRegion(image, sx, sy, w, h), x, y, w, h);
}

std::string SvgSurface::document() const {
  const std::string w = std::to_string(ChartLayout::kPageWidth);
  const std::string h = std::to_string(ChartLayout::kPageHeight);
  // The viewBox is in page units while width and height give the printed size in millimetres.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "version=\"1.1\" viewBox=\"0 0 " + w + " " + h + "\" width=\"210mm\" height=\"297mm\" "
         // Blanks inside a text are part of the layout (the legend, captions): kept.
         "xml:space=\"preserve\" style=\"white-space:pre\" "
         "font-family=\"宋体, SimSun, 'Noto Serif CJK SC', serif\">\n"
         "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n" +
         (defs_.empty() ? std::string() : "<defs>\n" + defs_ + "</defs>\n") + body_ + "</svg>\n";
}

}  // namespace corvane
