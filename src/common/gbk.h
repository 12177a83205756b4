#pragma once
// Byte counts and ordering in the Chinese national code page.
//
// The core keeps every text as UTF-8. Where the program counts or compares bytes (line
// breaking on the log, label placement, natural hole order, suffix matching of pattern
// names), it uses the GBK form of the text: one byte for ASCII, two for a Chinese
// character or a full-width sign. A character that GBK lacks is never replaced: it counts
// as two bytes and sorts after every GBK character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::gbk {

// Decodes one UTF-8 character at text[pos]; advances pos. An invalid byte decodes as
// itself (a code point below 256) and advances by one, so no input is ever dropped.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

// GBK bytes of one character; empty when GBK lacks it.
std::string encodeChar(char32_t cp);
// Byte width of one character in GBK terms (1 or 2; 2 for characters GBK lacks).
int charWidth(char32_t cp);
// GBK byte length of a UTF-8 text.
int byteLength(std::string_view utf8);

// A byte string whose plain byte order is the GBK byte order of the text. Characters
// GBK lacks map to bytes above every GBK byte, ordered among themselves by code point.
std::string sortKey(std::string_view utf8);
// <0, 0, >0 as a compares with b in GBK byte order.
int compare(std::string_view a, std::string_view b);

// Conversions for files that hold GBK bytes. fromGbk turns an undecodable byte into
// U+FFFD; toGbk drops characters that GBK lacks (use it only for output formats that
// must be GBK).
std::string toGbk(std::string_view utf8);
std::string fromGbk(std::string_view gbkBytes);

// The characters of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> characters(std::string_view utf8);
// True when the text ends with the suffix, compared as GBK bytes (so a suffix never
// matches half of a Chinese character).
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace corvane::gbk
