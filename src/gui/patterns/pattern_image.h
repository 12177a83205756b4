#pragma once
// Pattern bytes as a picture for the windows. Bytes that are no picture (an imported file
// of another kind, an empty row) give a white picture, never a failure.
#include <QImage>

#include "common/image.h"

namespace corvane {

// The picture scaled into width x height; white when the bytes do not decode.
QImage patternPicture(const Bytes& bytes, int width, int height);

}  // namespace corvane
