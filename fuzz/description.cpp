// Layer descriptions as typed or as a damaged file holds them: the display lines keep
// every character but the line breaks, and no line outgrows its place on the log.
#include <string>

#include "chart/layer_column.h"
#include "records/log_rules.h"
#include "common/gbk.h"
#include "fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string description(fuzz::asText(data, size));
  const auto lines = splitDescription(description);

  std::string joined;
  for (const auto& line : lines) {
    // 36 bytes, plus at most one closing sign carried onto the line.
    fuzz::require(gbk::byteLength(line) <= 38, "a description line holds at most 38 bytes");
    fuzz::require(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos,
                  "a description line holds no line break");
    joined += line;
  }
  std::string expected;
  for (char c : description)
    if (c != '\r' && c != '\n') expected += c;
  fuzz::require(joined == expected, "the lines hold every character of the description");

  const std::string name = layerNameOf(description);
  fuzz::require(description.compare(0, name.size(), name) == 0, "the layer name starts the text");
  const std::string code = sandCodeOf(name);
  fuzz::require(code.size() <= 2, "a sand code is one or two letters");
  weatheringFileOf(description);
  return 0;
}
