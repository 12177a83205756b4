/*
 * Pattern and weathering pictures share one cache-and-decode path: decoded takes the cache map and
 * a pointer to the PatternSource member that fetches the bytes.
 */
#include "chart/chart_images.h"

namespace corvane {

const Image& ChartImages::pattern(const std::string& name) {
  return decoded(patternCache_, name, &PatternSource::patternImage);
}

const Image& ChartImages::weathering(const std::string& grade) {
  return decoded(weatheringCache_, grade, &PatternSource::weatheringSymbol);
}

const Image& ChartImages::decoded(std::map<std::string, Image>& cache, const std::string& key,
                                  Bytes (PatternSource::*fetch)(const std::string&) const) {
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Image img;
  if (patterns_ && codec_) {
    const Bytes bytes = (patterns_->*fetch)(key);
    if (!bytes.empty()) img = codec_->decode(bytes);
  }
  // A missing or undecodable picture still stores an empty image, so its bytes are fetched and
  // decoded only once.
  return cache.emplace(key, std::move(img)).first->second;
}

}  // namespace corvane
