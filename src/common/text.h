#pragma once
// Blanks around what a user typed: spaces and tabs, as the boxes and the imported files
// hold them.
#include <string_view>

namespace corvane {

inline std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// Blanks and line ends around a spreadsheet cell's text (a cell may end in CR LF).
inline std::string_view trimmedWithLineEnds(std::string_view t) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  return t;
}

// Nothing but blanks (or nothing at all).
inline bool isBlank(std::string_view t) { return trimmed(t).empty(); }

}  // namespace corvane
