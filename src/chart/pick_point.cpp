/*
 * Maps a click to a layer or sample record by placing the click and each depth on the continuous
 * log of all pages through depthPosition. A layer is matched by its bottom depth in order, and a
 * record by the distance of its mid-depth mark.
 */
#include "chart/pick_point.h"

#include <cmath>

namespace corvane {

std::optional<std::size_t> layerAtPoint(const std::vector<LayerRecord>& layersByDepth,
                                        const PickPoint& point) {
  const double p = point.continuousY();
  for (std::size_t i = 0; i < layersByDepth.size(); ++i) {
    const float b = depthPosition(layersByDepth[i].层底深度, point.scale);
    // The 1e-7 allowance lets a click exactly on a bottom line pick that layer even though b is a
    // float and p a double.
    if (b - p >= -1e-7) return i;
  }
  return std::nullopt;
}

std::int64_t recordAtPoint(const std::vector<SampleRecord>& recordsByTop, const PickPoint& point) {
  const double p = point.continuousY();
  std::int64_t best = 0;
  double bestDistance = 0;
  bool first = true;
  for (const auto& r : recordsByTop) {
    const float mid = (r.顶深度 + r.底深度) / 2.0f;
    const double distance = std::fabs(depthPosition(mid, point.scale) - p);
    if (first || distance < bestDistance - 1e-7) {
      best = r.id;
      bestDistance = distance;
      first = false;
    }
  }
  return best;
}

}  // namespace corvane
