#pragma once
// Qt's PDF writer embeds a subset of each font but leaves two faults in the file:
// - its text map gives each glyph the lowest code point the font draws with it, and a CJK
//   font draws 工 and the radical ⼯ (U+2F2F) with one glyph, so 工, 长, 高, 石 … are copied
//   and searched as radicals;
// - it tags the subset's name in the font descriptor only, not in the font dictionaries,
//   so readers take the font for a whole one.
// tidyPdfFonts rewrites such a file: radicals in the text maps become the ideographs they
// stand for, and the fonts carry their subset tag. Everything else is copied byte for byte
// and the cross-reference table is written anew. Plain C++; it reads the file as Qt writes
// it (a classic cross-reference table, no object streams).
#include <string>

namespace corvane {

enum class PdfTidy {
  Tidied,         // target holds the tidied file
  NotRecognised,  // source is not laid out as expected; target was not written
  Failed,         // a read or write failed; reason says which
};

PdfTidy tidyPdfFonts(const std::string& source, const std::string& target, std::string& reason);

// The unified ideograph a CJK radical or stroke stands for, or c itself.
char32_t unifiedIdeographOf(char32_t c);

}  // namespace corvane
