#pragma once
// What the log needs from the hatch pattern store and the weathering symbol pictures:
// encoded picture bytes by name. The pattern library implements it; tests use a small
// map of their own.
#include <string>
#include <vector>

#include "common/image.h"

namespace corvane {

class PatternSource {
 public:
  virtual ~PatternSource() = default;
  // The picture stored for a lithology name; empty when there is none.
  virtual Bytes patternImage(const std::string& name) const = 0;
  // The pattern names in store order.
  virtual std::vector<std::string> patternNames() const = 0;
  // The picture of a weathering grade ("全风化", "强风化", "中风化", "微风化", "未风化");
  // empty when its file is missing.
  virtual Bytes weatheringSymbol(const std::string& grade) const = 0;
};

}  // namespace corvane
