#pragma once
// "资料校对": cross-checks the report data of a project. The tested piles, construction data
// and conclusions must name the same piles, and every hole of a tested pile must agree
// with its pile's construction data and hold its samples and tests above its final depth.
// Nothing is written.
#include <string>
#include <vector>

namespace corvane {

class ProjectDatabase;
class Prompt;

struct ProofreadingReport {
  // Pile lists: one part for the construction data and one for the conclusions, each
  // present only when a pile is missing or extra.
  std::vector<std::string> pileListParts;
  // Why the per-pile checks could not run ("请先完善施工资料！" or the pile counts).
  std::string stopMessage;
  // One line for each failed check of a hole, in checking order.
  std::vector<std::string> holeLines;
  // A read of the project failed; the findings are incomplete.
  bool readFailed = false;
  std::string readError;

  bool perPileChecksPassed() const {
    return stopMessage.empty() && holeLines.empty() && !readFailed;
  }
  // Nothing found anywhere: only then is every log called checked.
  bool passed() const { return pileListParts.empty() && perPileChecksPassed(); }
  // Every finding as one line, and the verdict when nothing was found.
  std::vector<std::string> findingLines() const;
  // Why the project could not be read whole; empty when it was.
  std::string readFailureLine() const;
  // The findings, then the read failure.
  std::vector<std::string> lines() const;
};

namespace proofreading_text {
inline constexpr const char* kNoConstructionData = "请先完善施工资料！";
inline constexpr const char* kAllChecked = "所有柱状图已校对！";
inline constexpr const char* kHoleMissing = "钻孔不存在，请校对！";
inline constexpr const char* kReadFailed = "资料校对未能读取工程数据";
}  // namespace proofreading_text

// Runs both stages over the open project.
ProofreadingReport proofreadReportData(ProjectDatabase& project);

// The menu command: the pile-list findings, the per-pile findings and the verdict, each
// in its own message. True when nothing was found.
bool runProofreading(ProjectDatabase& project, Prompt& prompt);

}  // namespace corvane
