/*
 * Checks UTF-8 text and makes message-safe copies of names. sequenceLength is the one strict
 * decoder that both isValidUtf8 and shownName step through, so the two always agree on which bytes
 * are broken.
 */
#include "common/name_text.h"

namespace corvane {

namespace {

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when it is broken.
std::size_t sequenceLength(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return 1;
  std::size_t extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above are rejected here, and so is any lone continuation
  // byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1F; least = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; least = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07; least = 0x10000; }
  else return 0;
  // Too few bytes remain, for example two bytes left after a three-byte lead.
  if (text.size() - pos <= extra) return 0;
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // least rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = sequenceLength(text, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

bool hasControlCharacter(std::string_view text) {
  // Bytes below 0x80 are never part of a longer UTF-8 sequence.
  for (const char c : text)
    if (isControl(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string shownName(std::string_view name) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < name.size(); ++characters) {
    // The limit is tested before the next character is read, so a name of exactly 64 characters
    // gets no "…". A broken byte counts as one character.
    if (characters == kShownNameCharacters) return out + "…";
    const std::size_t n = sequenceLength(name, pos);
    if (n == 0 || (n == 1 && isControl(static_cast<unsigned char>(name[pos])))) {
      out += '?';
      ++pos;
    } else {
      out.append(name.substr(pos, n));
      pos += n;
    }
  }
  return out;
}

}  // namespace corvane
