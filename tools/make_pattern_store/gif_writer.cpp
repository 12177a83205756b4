#include "gif_writer.h"

#include <unordered_map>

namespace corvane::tools {

namespace {

void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Collects variable-length codes least significant bit first, as GIF packs them.
class BitPacker {
 public:
  void put(int code, int size) {
    acc_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  std::vector<std::uint8_t> finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encodeGif(int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, width);
  put16(out, height);
  out.push_back(0x80);  // global colour table of 2 entries
  out.push_back(0);     // background colour index
  out.push_back(0);     // pixel aspect ratio
  for (std::uint8_t v : {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}) out.push_back(v);

  out.push_back(0x2C);  // image descriptor
  put16(out, 0);
  put16(out, 0);
  put16(out, width);
  put16(out, height);
  out.push_back(0);  // no local colour table, not interlaced

  // LZW with the smallest code size GIF allows (2 bits for two colours).
  const int minCodeSize = 2;
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  out.push_back(static_cast<std::uint8_t>(minCodeSize));

  BitPacker packer;
  std::unordered_map<std::uint32_t, int> dict;
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  auto reset = [&] {
    dict.clear();
    codeSize = minCodeSize + 1;
    nextCode = endCode + 1;
  };
  packer.put(clearCode, codeSize);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  if (count > 0) {
    int current = pixels[0] ? 1 : 0;
    for (std::size_t i = 1; i < count; ++i) {
      const int pixel = pixels[i] ? 1 : 0;
      const std::uint32_t key = (static_cast<std::uint32_t>(current) << 8) | static_cast<std::uint32_t>(pixel);
      auto it = dict.find(key);
      if (it != dict.end()) {
        current = it->second;
        continue;
      }
      packer.put(current, codeSize);
      if (nextCode < 4096) {
        dict.emplace(key, nextCode);
        // The decoder widens its codes one entry later than the encoder adds them.
        if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
        ++nextCode;
      }
      if (nextCode >= 4096) {
        packer.put(clearCode, codeSize);
        reset();
      }
      current = pixel;
    }
    packer.put(current, codeSize);
    // The decoder adds an entry after this last code too and may widen before the end code.
    if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
  }
  packer.put(endCode, codeSize);
  const std::vector<std::uint8_t> data = packer.finish();
  for (std::size_t pos = 0; pos < data.size(); pos += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
  }
  out.push_back(0);     // end of image data
  out.push_back(0x3B);  // trailer
  return out;
}

}  // namespace corvane::tools
