#pragma once
// Checks and message forms for names the user types or a file brings (hole numbers, file
// names): well-formed text, no control characters, and a bounded length when quoted.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// True when the text is well-formed UTF-8: no stray continuation bytes, truncated
// sequences, overlong forms, surrogates or code points beyond U+10FFFF.
bool isValidUtf8(std::string_view text);

// True when the text holds a control character of the C0 range (U+0000 to U+001F: tab,
// line feed, carriage return and the others) or DEL.
bool hasControlCharacter(std::string_view text);

// A name as a message shows it: at most its first kShownNameCharacters characters, with
// "…" when cut, and every control character or broken byte shown as "?", so that a long or
// hostile name cannot flood or break a message.
inline constexpr std::size_t kShownNameCharacters = 64;
std::string shownName(std::string_view name);

}  // namespace corvane
