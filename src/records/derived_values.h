#pragma once
// The values of a hole that follow from its layers and samples: tested pile length,
// sediment thickness, final depth, page count and the three sample counts. Every editor
// of layers, samples and tests brings them up to date after its change.
#include <optional>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace corvane {

class ProjectDatabase;

struct DerivedValues {
  float 检测桩长 = 0;  // deepest bottom of the "桩身" layers, metres
  int 沉渣厚度 = 0;    // bottom of the first "沉渣" layer minus 检测桩长, whole centimetres
  float 终孔深度 = 0;  // deepest layer bottom, metres
};

// The derived values as the layers give them now (nothing is written).
DerivedValues computeDerivedValues(ProjectDatabase& project, const std::string& holeNumber);

// The derived values of every hole that has layers, by hole number, from one read of the
// layers (lists of all holes; a hole missing from the map has none). nullopt when the read
// fails.
std::optional<std::unordered_map<std::string, DerivedValues>> computeAllDerivedValues(
    ProjectDatabase& project);

// Writes 检测桩长, 沉渣厚度 and 终孔深度 (two decimals) of the hole, stamps ti and marks the
// project changed. Returns what it wrote. A read that fails writes nothing and gives up
// the edit it is part of (told once), as a refused write does; so do the writers below.
DerivedValues recomputeDerivedValues(ProjectDatabase& project, const std::string& holeNumber);

// Chart pages of a hole: the drawn length 终孔深度 × 100 / 比例 × 40 units in single
// precision, 740 units a page, rounded up; a hole always has its first page, so a depth of
// 0 or less (a new hole, a hole without layers) is 1 page, drawn, numbered, counted in the
// project's total, exported and printed like any other. A scale of 0 or less pages as
// 1:100, and the count never exceeds kMaxPages, so that an absurd depth or scale in a file
// cannot make the log loop over millions of pages.
// This is the one page count of the program: drawing, paging, the page label, printing
// and exporting all use it. The stored YS is only written for other readers of the file;
// it may be stale or hostile and is never read back as a page count.
inline constexpr int kMaxPages = 10000;
int pageCount(float finalDepth, std::int64_t scale);

// Computes the page count from the stored 终孔深度 and 比例 and stores it in YS when it
// differs (YS is bookkeeping: no ti). Returns the count.
int recomputePageCount(ProjectDatabase& project, const std::string& holeNumber);

struct SampleCounts {
  int 砼样 = 0;
  int 岩样 = 0;
  int 标贯 = 0;
};
// The numbers of "砼样", "岩样" and "标贯" records of the hole as they are now.
SampleCounts countSamples(ProjectDatabase& project, const std::string& holeNumber);
// The counts of every hole that has samples, by hole number, from one read of the samples.
std::optional<std::unordered_map<std::string, SampleCounts>> countAllSamples(
    ProjectDatabase& project);
// Writes the three counts into 砼样数量, 岩样数量 and 标贯数量, stamps ti, marks changed.
SampleCounts storeSampleCounts(ProjectDatabase& project, const std::string& holeNumber);
// Writes the count of one type ("砼样", "岩样" or "标贯") only; false for another type.
bool storeSampleCount(ProjectDatabase& project, const std::string& holeNumber,
                      const std::string& type);

}  // namespace corvane
