#pragma once
// Which layer or record a click on the log designates. The click is taken where the chart
// draws the depths (depthPosition), page by page.
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/chart_layout.h"
#include "records/records.h"

namespace corvane {

// Where the editors pick: the click on the page, the page on show, and the depth scale.
// Depths lie on the log where the chart draws them (depthPosition).
struct PickPoint {
  double clickY = 0;
  int currentPage = 1;
  int scale = 100;  // 比例 of the hole (100 for 1:100)

  // The click as a position on the continuous log of all pages.
  double continuousY() const {
    return clickY + (currentPage - 1) * static_cast<double>(ChartLayout::kPageDepthUnits);
  }
};

// The first layer (in depth order) whose bottom lies at or below the click; nullopt when
// the click lies below the last layer.
std::optional<std::size_t> layerAtPoint(const std::vector<LayerRecord>& layersByDepth,
                                        const PickPoint& point);

// The id of the record whose mark (mid-depth) lies nearest to the click; of equally near
// records the first in order wins. 0 without records.
std::int64_t recordAtPoint(const std::vector<SampleRecord>& recordsByTop, const PickPoint& point);

}  // namespace corvane
