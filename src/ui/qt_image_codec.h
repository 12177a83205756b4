#pragma once
// Picture decoding and encoding for the core through QImage (GIF, JPEG, PNG, BMP).
#include <QImage>

#include "common/image.h"

namespace corvane {

class QtImageCodec : public ImageCodec {
 public:
  // Undecodable bytes give an empty image (drawn as white), never a failure.
  Image decode(const Bytes& encoded) const override;
  Bytes encodePng(const Image& image) const override;
};

// Conversions between the core image and QImage (ARGB32, copied).
Image fromQImage(const QImage& image);
QImage toQImage(const Image& image);

}  // namespace corvane
