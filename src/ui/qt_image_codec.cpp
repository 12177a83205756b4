/*
 * Converts between the core Image and QImage, always as ARGB32 in copied pixels. The codec decodes
 * bytes by QImage loading and encodes by saving a PNG into a memory buffer.
 */
#include "ui/qt_image_codec.h"

#include <QBuffer>
#include <cstring>

namespace corvane {

Image fromQImage(const QImage& source) {
  Image out;
  if (source.isNull()) return out;
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  out.width = img.width();
  out.height = img.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width], img.constScanLine(y),
                static_cast<std::size_t>(out.width) * 4);
  return out;
}

QImage toQImage(const Image& image) {
  // A pixel vector shorter than width × height gives a null QImage rather than a read past its
  // end.
  if (image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return {};
  QImage img(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
             image.width * 4, QImage::Format_ARGB32);
  // The wrapper points into image.pixels. copy() makes the returned QImage own its pixels.
  return img.copy();
}

Image QtImageCodec::decode(const Bytes& encoded) const {
  if (encoded.empty()) return {};
  QImage img;
  // Bytes that QImage cannot decode give an empty Image.
  if (!img.loadFromData(encoded.data(), static_cast<int>(encoded.size()))) return {};
  return fromQImage(img);
}

Bytes QtImageCodec::encodePng(const Image& image) const {
  const QImage img = toQImage(image);
  if (img.isNull()) return {};
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return Bytes(data.begin(), data.end());
}

}  // namespace corvane
