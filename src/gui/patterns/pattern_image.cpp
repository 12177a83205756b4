/*
 * Decodes pattern bytes with Qt's image loaders, stretches the result to the requested size
 * regardless of aspect ratio and blends it onto white. Bytes that are empty or do not decode give
 * a plain white picture.
 */
#include "gui/patterns/pattern_image.h"

namespace corvane {

QImage patternPicture(const Bytes& bytes, int width, int height) {
  QImage decoded;
  if (!bytes.empty())
    decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  if (decoded.isNull()) {
    QImage white(width, height, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
  }
  // Flatten transparency onto white so that every pattern shows the same ground.
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(Qt::white);
  const QImage scaled = decoded.convertToFormat(QImage::Format_ARGB32)
                            .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb p = scaled.pixel(x, y);
      const int a = qAlpha(p);
      // Blend over white: a = 255 keeps c, a = 0 gives 255, and a = 128 with c = 0 gives 127.
      auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      out.setPixel(x, y, qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p))));
    }
  return out;
}

}  // namespace corvane
