#pragma once
// A small GIF89a writer for two-colour pictures (white and black). Qt cannot write GIF,
// and the weathering symbols must be GIF files, so the store generator carries its own.
#include <cstdint>
#include <vector>

namespace corvane::tools {

// pixels: width * height values, row by row; 0 is white, anything else black.
std::vector<std::uint8_t> encodeGif(int width, int height, const std::vector<std::uint8_t>& pixels);

}  // namespace corvane::tools
