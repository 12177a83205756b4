#pragma once
// The advance widths of the log's face: 宋体 as this system draws it, the Song-style CJK
// face (Noto Serif CJK SC, which setup and the package install). The printed sheet places
// and wraps its texts by them, so that a text ends where its printed glyphs end; the
// screen page keeps the byte-count placing it was laid out with.
#include <string_view>

namespace corvane {

// Width of a UTF-8 text in ems of the face: ASCII characters by the face's own advances
// (control characters stand as blanks, as the engines draw them), every other character
// one em. Chinese characters and full-width signs are one em wide; the few narrower
// characters outside ASCII are counted wide, which only leaves room.
double textEms(std::string_view text, bool bold);

}  // namespace corvane
