#pragma once
// The pictures one redraw of the log needs: hatch patterns by lithology name and the
// weathering symbols, decoded once per redraw (a pattern shared by several layers is
// decoded once). Nothing is kept between redraws.
#include <map>
#include <string>

#include "common/image.h"
#include "common/pattern_source.h"

namespace corvane {

class ChartImages {
 public:
  // Either may be null: every picture is then empty (white).
  ChartImages(const PatternSource* patterns, const ImageCodec* codec)
      : patterns_(patterns), codec_(codec) {}
  // The decoded pattern of a lithology name; empty when the store has none or its bytes
  // are no picture.
  const Image& pattern(const std::string& name);
  // The decoded symbol of a weathering grade; empty when its file is missing or unreadable.
  const Image& weathering(const std::string& grade);

 private:
  // The cached picture of key, decoded from what fetch gives on first use.
  const Image& decoded(std::map<std::string, Image>& cache, const std::string& key,
                       Bytes (PatternSource::*fetch)(const std::string&) const);

  const PatternSource* patterns_;
  const ImageCodec* codec_;
  std::map<std::string, Image> patternCache_;
  std::map<std::string, Image> weatheringCache_;
};

}  // namespace corvane
