#pragma once
// A black-on-white raster for drawing hatch tiles. Every drawing operation wraps around
// the edges, so whatever is drawn joins up seamlessly when the tile is repeated.
#include <cstdint>
#include <utility>
#include <vector>

namespace corvane::tools {

class Tile {
 public:
  explicit Tile(int size = 128, int stroke = 2) : Tile(size, size, stroke) {}
  Tile(int width, int height, int stroke);
  int size() const { return width_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stroke() const { return stroke_; }
  void setStroke(int stroke) { stroke_ = stroke; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool black(int x, int y) const;
  int blackCount() const;

  void plot(int x, int y, bool ink = true);
  // A square pen of the stroke width centred on the point.
  void pen(int x, int y, bool ink = true);
  void line(double x0, double y0, double x1, double y1, bool ink = true);
  void polyline(const std::vector<std::pair<double, double>>& points, bool closed);
  // Filled disc of the given diameter (in pixels) centred at (cx, cy).
  void dot(double cx, double cy, double diameter, bool ink = true);
  void ellipse(double cx, double cy, double rx, double ry);
  void fillRect(int x, int y, int w, int h, bool ink = true);
  // A horizontal sine wave across the whole tile, period dividing the tile width.
  void wave(double y, double amplitude, int periods);

 private:
  int width_;
  int height_;
  int stroke_;
  std::vector<std::uint8_t> pixels_;
};

// Deterministic pseudo-random numbers so that every build draws the same tiles.
class Jitter {
 public:
  explicit Jitter(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  // A value in [-range, range].
  double operator()(double range);

 private:
  std::uint32_t state_;
};

}  // namespace corvane::tools
