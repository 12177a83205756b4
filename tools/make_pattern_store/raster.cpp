/*
 * Draws into a byte-per-pixel grid stored row by row, where 1 is black and 0 is white. Every
 * coordinate is folded into the tile by wrap before it is stored. pen stamps a square of the
 * stroke width, line places pens along sampled points, and polyline, ellipse and wave are built on
 * line, while dot and fillRect plot pixels directly. Jitter is a linear congruential generator
 * whose sequence depends only on its seed.
 */
#include "raster.h"

#include <cmath>

namespace corvane::tools {

namespace {
// C++ % keeps the sign of v, so a negative remainder is shifted up: wrap(-3, 128) gives -3 + 128 =
// 125. n must be positive.
int wrap(int v, int n) {
  const int r = v % n;
  return r < 0 ? r + n : r;
}
}  // namespace

Tile::Tile(int width, int height, int stroke)
    : width_(width), height_(height), stroke_(stroke),
      pixels_(static_cast<std::size_t>(width) * height, 0) {}

bool Tile::black(int x, int y) const {
  return pixels_[static_cast<std::size_t>(wrap(y, height_)) * width_ + wrap(x, width_)] != 0;
}

int Tile::blackCount() const {
  int n = 0;
  for (auto p : pixels_) n += p ? 1 : 0;
  return n;
}

void Tile::plot(int x, int y, bool ink) {
  pixels_[static_cast<std::size_t>(wrap(y, height_)) * width_ + wrap(x, width_)] = ink ? 1 : 0;
}

void Tile::pen(int x, int y, bool ink) {
  // Integer division truncates toward zero: stroke 2 gives from 0 (covering x and x+1), stroke 3
  // gives -1 (x-1 to x+1), stroke 4 gives -1 (x-1 to x+2).
  const int from = -(stroke_ - 1) / 2;
  for (int dy = 0; dy < stroke_; ++dy)
    for (int dx = 0; dx < stroke_; ++dx) plot(x + from + dx, y + from + dy, ink);
}

void Tile::line(double x0, double y0, double x1, double y1, bool ink) {
  const double dx = x1 - x0, dy = y1 - y0;
  // Steps equal the longer axis distance rounded up, so samples are at most one pixel apart: (0,0)
  // to (10,3.5) gives 10 steps and 11 pens.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)))));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    pen(static_cast<int>(std::lround(x0 + dx * t)), static_cast<int>(std::lround(y0 + dy * t)), ink);
  }
}

void Tile::polyline(const std::vector<std::pair<double, double>>& points, bool closed) {
  for (std::size_t i = 1; i < points.size(); ++i)
    line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
  // The closing segment is only drawn for more than two points.
  if (closed && points.size() > 2)
    line(points.back().first, points.back().second, points.front().first, points.front().second);
}

void Tile::dot(double cx, double cy, double diameter, bool ink) {
  const double r = diameter / 2.0;
  const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
  const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distances are measured from pixel centres. The 0.01 allowance takes in pixels lying
      // exactly on the rim.
      const double px = x + 0.5 - cx, py = y + 0.5 - cy;
      if (px * px + py * py <= r * r + 0.01) plot(x, y, ink);
    }
}

void Tile::ellipse(double cx, double cy, double rx, double ry) {
  // The number of points is at least the circumference of the larger radius and never below 16: rx
  // = 10 gives ceil(62.83) = 63.
  const int steps = std::max(16, static_cast<int>(std::ceil(2 * M_PI * std::max(rx, ry))));
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * M_PI * i / steps;
    pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  polyline(pts, true);
}

void Tile::fillRect(int x, int y, int w, int h, bool ink) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) plot(x + i, y + j, ink);
}

void Tile::wave(double y, double amplitude, int periods) {
  std::vector<std::pair<double, double>> pts;
  // The last point, x = width_, wraps onto column 0. With a whole number of periods, its sine
  // equals the value at the start, so the seam joins.
  for (int x = 0; x <= width_; ++x)
    pts.emplace_back(x, y + amplitude * std::sin(2 * M_PI * periods * x / width_));
  polyline(pts, false);
}

double Jitter::operator()(double range) {
  // Unsigned arithmetic wraps modulo 2^32. The top 24 bits are divided by 2^24 and mapped from [0,
  // 1) to the span from -range up to just below range.
  state_ = state_ * 1664525u + 1013904223u;
  const double unit = static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);  // [0, 1)
  return (unit * 2.0 - 1.0) * range;
}

}  // namespace corvane::tools
