#include "chart/chart_images.h"

namespace corvane {

const Image& ChartImages::pattern(const std::string& name) {
  auto it = patternCache_.find(name);
  if (it != patternCache_.end()) return it->second;
  Image img;
  if (patterns_ && codec_) {
    const Bytes bytes = patterns_->patternImage(name);
    if (!bytes.empty()) img = codec_->decode(bytes);
  }
  return patternCache_.emplace(name, std::move(img)).first->second;
}

const Image& ChartImages::weathering(const std::string& grade) {
  auto it = weatheringCache_.find(grade);
  if (it != weatheringCache_.end()) return it->second;
  Image img;
  if (patterns_ && codec_) {
    const Bytes bytes = patterns_->weatheringSymbol(grade);
    if (!bytes.empty()) img = codec_->decode(bytes);
  }
  return weatheringCache_.emplace(grade, std::move(img)).first->second;
}

}  // namespace corvane
