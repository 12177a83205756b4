// The GBK helpers on any bytes: texts from files may be invalid UTF-8 or GBK bytes.
#include <cstring>
#include <string>

#include "common/gbk.h"
#include "fuzz_support.h"

using namespace corvane;

namespace {

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all = fuzz::asText(data, size);
  // Two texts: before and after the first NUL.
  const std::size_t cut = all.find('\0');
  const std::string_view a = all.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? std::string_view{} : all.substr(cut + 1);

  int width = 0;
  std::string rebuilt;
  for (const std::string& ch : gbk::characters(a)) {
    std::size_t pos = 0;
    const char32_t cp = gbk::decodeUtf8(ch, pos);
    fuzz::require(pos == ch.size(), "a character decodes whole");
    const int w = gbk::charWidth(cp);
    fuzz::require(w == 1 || w == 2, "a character is one or two bytes wide");
    width += w;
    rebuilt += ch;
  }
  fuzz::require(rebuilt == a, "the characters of a text are all of its bytes");
  fuzz::require(gbk::byteLength(a) == width, "the byte length is the sum of the widths");

  const int ab = gbk::compare(a, b);
  fuzz::require(fuzz::sign(ab) == -fuzz::sign(gbk::compare(b, a)), "compare is antisymmetric");
  fuzz::require(gbk::compare(a, a) == 0, "a text equals itself");
  fuzz::require(fuzz::sign(ab) == fuzz::sign(gbk::sortKey(a).compare(gbk::sortKey(b))),
                "compare agrees with the sort keys");
  if (gbk::endsWith(a, b))
    fuzz::require(a.size() >= b.size() && a.substr(a.size() - b.size()) == b,
                  "a matched suffix ends the text");

  // GBK bytes from a file: decoded to valid UTF-8; encoding that again keeps every
  // character GBK has.
  const std::string utf8 = gbk::fromGbk(all);
  fuzz::require(validUtf8(utf8), "decoded GBK is valid UTF-8");
  const std::string back = gbk::toGbk(utf8);
  fuzz::require(gbk::fromGbk(back) == gbk::fromGbk(gbk::toGbk(gbk::fromGbk(back))),
                "GBK encoding is stable after one round");

  // Any code point, as the first four bytes give it.
  if (size >= 4) {
    char32_t cp;
    std::memcpy(&cp, data, sizeof cp);
    std::string s;
    gbk::appendUtf8(s, cp);
    gbk::encodeChar(cp);
    gbk::charWidth(cp);
  }
  return 0;
}
