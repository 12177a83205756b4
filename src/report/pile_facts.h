#pragma once
// What the written report and the conclusion draft know of each tested pile and each of
// its holes, read once from the project: the construction data and conclusion rows as
// --export-table reads them, the hole records with their derived values and sample counts
// as the hole list shows them, and the strength statistics as the statistics view
// computes them. Every figure here comes from the code that owns its rule; nothing is
// computed a second way.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/print_job.h"
#include "report/written_report.h"
#include "exchange/table_writer.h"
#include "records/records.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"

namespace corvane {

class ProjectDatabase;

struct HoleFacts {
  std::string number;
  bool exists = false;         // the project has the hole
  // Its header, layers and samples as the print job reads them, with the sheets it prints
  // (empty when the hole does not exist).
  LogHole printed;
  float testedLength = 0;      // 检测桩长, m
  int sediment = 0;            // 沉渣厚度, cm
  int concreteSamples = 0;     // 砼样
  int rockSamples = 0;         // 岩样
  int penetrationTests = 0;    // 标贯

  const HoleRecord& record() const { return printed.data.hole; }
  // Two-decimal texts as the hole list shows them.
  std::string finalDepthText() const;
  std::string testedLengthText() const;
  // Drilled into the bearing stratum: 终孔深度 − 检测桩长 − 沉渣厚度, in metres with two
  // decimals, never below 0.
  std::string bearingFootageText() const;
  bool reachesBearing() const;
};

struct PileFacts {
  PileRow row;
  std::vector<std::size_t> holes;     // indexes into ReportFacts::holes, 孔1 … in order
  PileStatistics statistics;
  // The pile's rows of 施工资料表 and 结论表 (the first with its number); empty when none.
  std::vector<std::string> construction;
  std::vector<std::string> conclusion;

  // The largest 检测桩长 over the holes (two decimals) and the largest 沉渣厚度 (cm);
  // empty when the pile has no hole in the project.
  std::string largestTestedLength(const std::vector<HoleFacts>& all) const;
  std::string largestSediment(const std::vector<HoleFacts>& all) const;
};

struct ReportFacts {
  std::vector<std::string> overview;  // the 23 texts of 工程概况表
  TextTable construction;             // as --export-table construction
  TextTable conclusions;              // as --export-table conclusions
  std::vector<PileFacts> piles;       // table order, or the order named
  std::vector<HoleFacts> holes;       // every hole of the piles once, in hole order
  PageNumbering numbering;            // of the printed log pages
};

enum class FactsStatus { Read, UnknownPile, ReadFailed };
struct FactsResult {
  FactsStatus status = FactsStatus::Read;
  std::string pile;  // UnknownPile: the pile named that has no row
};

// The facts of the named piles (each with every row of 检测桩表 that carries its number, in
// the order named), or of every row that carries a pile number when none is named. The
// project is only read.
FactsResult loadReportFacts(ProjectDatabase& project, const std::vector<std::string>& piles,
                            ReportFacts& facts);

// Column positions in the construction data and conclusion rows (table order).
namespace construction_column {
inline constexpr int kPile = 0, kDiameter = 1, kLength = 2, kStrength = 7, kSediment = 8,
                     kBearing = 9;
}
namespace conclusion_column {
inline constexpr int kPile = 0, kIntegrity = 1, kStrength = 2, kLength = 3, kSediment = 4,
                     kBearing = 5, kVerdict = 6;
}

}  // namespace corvane
