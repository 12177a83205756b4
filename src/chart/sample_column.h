#pragma once
// The sample and penetration-test marks and labels of one log page.
#include <vector>

#include "chart/chart_profile.h"
#include "chart/drawing_surface.h"
#include "records/records.h"

namespace corvane {

// Draws the records of the hole that lie on the page: marks in the hatch column, label
// lines with sample number or blow count over the depth range, strengths of the core
// samples. Crowded labels are pushed down and tied to their marks by leaders. Draws in
// the 9-point font and leaves the brush white.
// The profile says where and how large (screen or paper).
void drawSamples(DrawingSurface& surface, int scale, const std::vector<SampleRecord>& samples,
                 int page, const ChartProfile& profile = screenProfile());

// Whether any record is a penetration test: the sample column's caption and divider
// follow it on screen and on paper.
bool hasPenetrationTests(const std::vector<SampleRecord>& samples);

}  // namespace corvane
