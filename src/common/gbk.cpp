/*
 * Measures, orders and converts text by its GBK bytes while the text itself stays UTF-8. A table
 * built through iconv on the first call to table() maps every BMP code point to its GBK code, and
 * encodeChar, charWidth and sortKey read only that table. decodeUtf8 steps through the input for
 * every function that walks a text. fromGbk calls iconv directly, one character at a time.
 */
#include "common/gbk.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

namespace corvane::gbk {
namespace {

// GBK code of every BMP character (0 when GBK lacks it), built once on first use and
// never changed afterwards. iconv per character would cost far too much in sorting.
class GbkTable {
 public:
  // Each non-ASCII, non-surrogate BMP code point goes through iconv once. When iconv_open fails,
  // the table stays all zero, so every non-ASCII character counts as one that GBK lacks: width 2,
  // and it sorts after ASCII.
  GbkTable() : codes_(std::make_unique<std::array<std::uint16_t, 0x10000>>()) {
    codes_->fill(0);
    iconv_t cd = iconv_open("GBK", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      // UTF-32LE puts the low byte first, and cp is below 0x10000, so the top two bytes are zero:
      // U+4E2D becomes {0x2D, 0x4E, 0, 0}.
      char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
      char out[8];
      char* inp = in;
      char* outp = out;
      size_t inLeft = 4, outLeft = sizeof out;
      // Resets the shift state before each character, so a character that fails cannot affect the
      // next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
      const size_t n = sizeof out - outLeft;
      // A one-byte result is stored as that byte, and a two-byte result as lead << 8 | trail.
      // Two-byte GBK codes have a lead byte of 0x81 or above, so a code below 0x100 always means
      // one byte.
      if (n == 1) (*codes_)[cp] = static_cast<unsigned char>(out[0]);
      else if (n == 2)
        (*codes_)[cp] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                   static_cast<unsigned char>(out[1]));
    }
    iconv_close(cd);
  }
  std::uint16_t code(char32_t cp) const {
    if (cp < 0x80) return static_cast<std::uint16_t>(cp);
    if (cp >= 0x10000) return 0;
    return (*codes_)[cp];
  }

 private:
  std::unique_ptr<std::array<std::uint16_t, 0x10000>> codes_;
};

// A function-local static: it is built on the first call, and the language makes that first
// construction thread-safe.
const GbkTable& table() {
  static const GbkTable t;
  return t;
}

}  // namespace

// pos must be below s.size(), because s[pos] is read unchecked. Only the bit patterns of the lead
// and continuation bytes are checked, not the range of the decoded value.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else { ++pos; return b0; }
  // The last byte of the sequence must exist. For "\xE4\xB8" at pos 0, 0 + 2 >= 2, so 0xE4 comes
  // back and pos becomes 1.
  if (pos + extra >= s.size()) {
    ++pos;
    return b0;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    // Only the lead byte is consumed, so the next call starts again at the byte that broke the
    // sequence.
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encodeChar(char32_t cp) {
  const std::uint16_t c = table().code(cp);
  // This test must come before the c == 0 test: code(0) is 0, which would otherwise read as a
  // character GBK lacks.
  if (cp == 0) return std::string(1, '\0');
  if (c == 0) return {};
  if (c < 0x100) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
}

int charWidth(char32_t cp) {
  if (cp < 0x80) return 1;
  const std::uint16_t c = table().code(cp);
  return (c != 0 && c < 0x100) ? 1 : 2;
}

int byteLength(std::string_view s) {
  int n = 0;
  std::size_t pos = 0;
  while (pos < s.size()) n += charWidth(decodeUtf8(s, pos));
  return n;
}

// ASCII keeps its byte and a GBK character keeps its GBK bytes. A character GBK lacks becomes 0xFF
// plus three big-endian code-point bytes, so U+1F600 gives FF 01 F6 00.
std::string sortKey(std::string_view s) {
  std::string key;
  key.reserve(s.size() + 4);
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char32_t cp = decodeUtf8(s, pos);
    const std::uint16_t c = table().code(cp);
    if (cp < 0x80) {
      key += static_cast<char>(cp);
    } else if (c != 0) {
      if (c >= 0x100) key += static_cast<char>(c >> 8);
      key += static_cast<char>(c & 0xFF);
    } else {
      // 0xFF is never a GBK lead byte, so these follow every GBK character.
      key += static_cast<char>(0xFF);
      key += static_cast<char>((cp >> 16) & 0xFF);
      key += static_cast<char>((cp >> 8) & 0xFF);
      key += static_cast<char>(cp & 0xFF);
    }
  }
  return key;
}

int compare(std::string_view a, std::string_view b) {
  const std::string ka = sortKey(a), kb = sortKey(b);
  // std::string::compare orders char as unsigned char, so bytes at 0x80 and above sort after
  // ASCII. Both keys are rebuilt on every call.
  const int c = ka.compare(kb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string toGbk(std::string_view s) {
  std::string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += encodeChar(decodeUtf8(s, pos));
  return out;
}

std::string fromGbk(std::string_view bytes) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "GBK");
  // Without a converter, the bytes come back unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // A non-ASCII byte is tried together with the next byte. 0x80, 0xFF and a byte in the last
    // position are tried alone.
    const std::size_t len = (b == 0x80 || b == 0xFF || i + 1 >= bytes.size()) ? 1 : 2;
    char in[2] = {bytes[i], len == 2 ? bytes[i + 1] : '\0'};
    char buf[8];
    char* inp = in;
    char* outp = buf;
    size_t inLeft = len, outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
      out += "\xEF\xBF\xBD";
      // Advances only one byte, so the second byte of a failed pair is decoded again on its own.
      i += 1;
    } else {
      out.append(buf, sizeof buf - outLeft);
      i += len;
    }
  }
  iconv_close(cd);
  return out;
}

std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    // Each piece is cut where decodeUtf8 moves pos, so a broken byte becomes its own one-byte
    // piece and joining the pieces gives the text back.
    decodeUtf8(s, pos);
    out.emplace_back(s.substr(start, pos - start));
  }
  return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  if (suffix.empty()) return true;
  if (suffix.size() > text.size()) return false;
  // The bytes compared are the UTF-8 bytes of both texts.
  if (text.substr(text.size() - suffix.size()) != suffix) return false;
  // The match must start on a character boundary of the text.
  const auto lead = static_cast<unsigned char>(text[text.size() - suffix.size()]);
  // A suffix whose first byte is a UTF-8 continuation byte therefore never matches.
  return (lead & 0xC0) != 0x80;
}

}  // namespace corvane::gbk
