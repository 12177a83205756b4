#pragma once
// A pile's conclusion as its test data suggest it ("按检测数据填写" in the conclusions editor,
// and --draft-conclusions): the representative strength, the thickest sediment, how the
// tested length compares with the construction record, the bearing stratum when the holes
// reach it, and a verdict from the design values. The pile's integrity class is left to
// the engineer. Nothing is written: the editor's own save keeps what the user accepts.
#include <optional>
#include <string>
#include <vector>

#include "report/pile_facts.h"

namespace corvane {

class ProjectDatabase;

namespace draft_text {
inline constexpr const char* kLengthAgrees = "与施工记录相符";
inline constexpr const char* kMeetsDesign = "满足设计要求";
inline constexpr const char* kFailsDesign = "不满足设计要求";
}  // namespace draft_text

// The seven cells of a 结论表 row (table order) for the pile; 桩身类别 empty.
std::vector<std::string> draftConclusion(const PileFacts& pile, const ReportFacts& facts);

// The number a design strength holds ("C30" gives "30", "C35P8" "35"); empty when none.
std::string designStrengthNumber(const std::string& text);

// The drafts of the named piles (every tested pile when none is named), each as its row
// cells. The status says why there are none.
struct ConclusionDrafts {
  FactsResult result;
  std::vector<std::vector<std::string>> rows;
};
ConclusionDrafts draftConclusions(ProjectDatabase& project, const std::vector<std::string>& piles);

}  // namespace corvane
