#include "report/proofreading.h"

#include <algorithm>
#include <optional>

#include "common/numbers.h"
#include "common/prompt.h"
#include "records/current_hole.h"
#include "records/records.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

struct ConstructionRow {
  std::string 桩号, 桩径, 施工桩长, 检测顶标高, 设计强度;
};

// Reads every row of a query through `read`; false (with why) when a step failed.
template <typename Read>
bool readRows(ProjectDatabase& project, const std::string& sql, ProofreadingReport& report,
              Read read, const std::vector<BindValue>& values = {}) {
  SqlRecordset rs = project.query(sql, values);
  if (!rs.isValid()) {
    report.readFailed = true;
    report.readError = project.db().errorMessage();
    return false;
  }
  while (rs.next()) read(rs);
  if (rs.failed()) {
    report.readFailed = true;
    report.readError = project.db().errorMessage();
    return false;
  }
  return true;
}

std::vector<std::string> readNumbers(ProjectDatabase& project, const char* table,
                                     const char* column, ProofreadingReport& report) {
  std::vector<std::string> out;
  readRows(project,
           std::string("select ") + column + " from " + table + " order by " + column + ", id",
           report, [&](const SqlRecordset& rs) { out.push_back(rs.text(0)); });
  return out;
}

// Matches each tested pile with an unused number of the other list; what is left over on
// either side is missing or extra.
std::string pileListPart(const std::string& kind, const std::vector<std::string>& tested,
                         std::vector<std::string> others) {
  std::string missing;
  for (const std::string& pile : tested) {
    auto it = std::find(others.begin(), others.end(), pile);
    if (it != others.end())
      others.erase(it);
    else
      missing += pile + "，";
  }
  std::string extra;
  for (const std::string& pile : others) extra += pile + "，";
  if (!missing.empty() && !extra.empty())
    return kind + "：缺" + missing + "多" + extra + "有误，请校对。";
  if (!missing.empty()) return kind + "：缺" + missing + "请校对。";
  if (!extra.empty()) return kind + "：多" + extra + "有误，请校对。";
  return {};
}

// Numbers are compared as the single-precision values of their texts; an empty text is 0.
float numberOf(const std::string& text) { return static_cast<float>(leadingNumber(text)); }

// Both values of a mismatch, quoted so that a stray blank shows, so the user sees what
// disagrees without looking it up.
std::string bothValues(const std::string& construction, const std::string& hole) {
  return "（施工资料为“" + construction + "”，柱状图为“" + hole + "”）";
}

void checkHole(ProjectDatabase& project, const ConstructionRow& c, const std::string& h,
               ProofreadingReport& report) {
  std::optional<HoleRecord> found;
  if (!readRows(project, schema::selectRows(schema::kHoles) + " where 孔号=? order by id",
                report,
                [&](const SqlRecordset& rs) {
                  if (!found) found = HoleRecord::fromRow(rs);
                },
                {h}))
    return;
  if (!found) {
    // A hole that was deleted or renamed: its header cannot be compared at all.
    report.holeLines.push_back(h + proofreading_text::kHoleMissing);
    return;
  }
  const HoleRecord& r = *found;
  const auto mismatch = [&](const char* what, const std::string& construction,
                            const std::string& hole) {
    report.holeLines.push_back(h + what + "有误" + bothValues(construction, hole) + "，请校对！");
  };
  if (numberOf(c.桩径) != numberOf(r.设计桩径)) mismatch("桩径", c.桩径, r.设计桩径);
  if (numberOf(c.施工桩长) != r.施工桩长) mismatch("施工桩长", c.施工桩长, fixed(r.施工桩长, 2));
  if (numberOf(c.检测顶标高) != r.桩顶标高) mismatch("检测标高", c.检测顶标高, fixed(r.桩顶标高, 2));
  if (c.设计强度 != r.设计强度) mismatch("设计强度", c.设计强度, r.设计强度);

  bool any = false;
  float top = 0, bottom = 0;
  if (!readRows(project,
                std::string("select 顶深度, 底深度 from ") + schema::kSamples + " where 孔号=?",
                report,
                [&](const SqlRecordset& rs) {
                  const float t = rs.real(0), b = rs.real(1);
                  top = any ? std::max(top, t) : t;
                  bottom = any ? std::max(bottom, b) : b;
                  any = true;
                },
                {h}))
    return;
  // Strictly above: a sample ending at the final depth lies outside the drilled core.
  if (!(top < r.终孔深度 && bottom < r.终孔深度))
    report.holeLines.push_back(h + "取样或标贯深度有误(" + fixed(top, 2) + "～" + fixed(bottom, 2) +
                               ")，请校对！");
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace

std::vector<std::string> ProofreadingReport::findingLines() const {
  std::vector<std::string> out = pileListParts;
  if (!stopMessage.empty()) out.push_back(stopMessage);
  out.insert(out.end(), holeLines.begin(), holeLines.end());
  if (passed()) out.push_back(proofreading_text::kAllChecked);
  return out;
}

std::string ProofreadingReport::readFailureLine() const {
  if (!readFailed) return {};
  return std::string(proofreading_text::kReadFailed) +
         (readError.empty() ? "。" : "（" + readError + "）。");
}

std::vector<std::string> ProofreadingReport::lines() const {
  std::vector<std::string> out = findingLines();
  if (readFailed) out.push_back(readFailureLine());
  return out;
}

ProofreadingReport proofreadReportData(ProjectDatabase& project) {
  ProofreadingReport report;

  // Stage 1: the three lists of pile numbers.
  const std::vector<std::string> tested =
      readNumbers(project, schema::kTestedPiles, "桩号", report);
  const std::vector<std::string> construction =
      readNumbers(project, schema::kConstruction, "资料_桩号", report);
  const std::vector<std::string> conclusions =
      readNumbers(project, schema::kConclusions, "结论_桩号", report);
  if (report.readFailed) return report;
  for (std::string part : {pileListPart("施工资料", tested, construction),
                           pileListPart("结论", tested, conclusions)})
    if (!part.empty()) report.pileListParts.push_back(std::move(part));

  // Stage 2: the holes of every tested pile against its construction data.
  const std::optional<std::vector<PileRow>> piles = loadTestedPiles(project);
  if (!piles) {
    report.readFailed = true;
    report.readError = project.db().errorMessage();
    return report;
  }
  std::vector<ConstructionRow> rows;
  if (!readRows(project,
                std::string("select 资料_桩号, 资料_桩径, 资料_施工桩长, 资料_检测顶标高, 资料_设计强度 from ") +
                    schema::kConstruction + " order by 资料_桩号, id",
                report, [&](const SqlRecordset& rs) {
                  rows.push_back({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
                }))
    return report;

  if (rows.empty()) {
    report.stopMessage = proofreading_text::kNoConstructionData;
    return report;
  }
  if (rows.size() != piles->size()) {
    report.stopMessage = "施工资料桩数为：" + std::to_string(rows.size()) + "，检测桩数为：" +
                         std::to_string(piles->size()) + "；请完善检测桩或施工资料！";
    return report;
  }
  for (const ConstructionRow& c : rows)
    for (const PileRow& p : *piles)
      if (p.桩号 == c.桩号)
        for (const std::string& h : p.leadingHoles()) {
          checkHole(project, c, h, report);
          if (report.readFailed) return report;
        }
  return report;
}

bool runProofreading(ProjectDatabase& project, Prompt& prompt) {
  const ProofreadingReport report = proofreadReportData(project);
  if (!report.pileListParts.empty())
    prompt.ask(joinLines(report.pileListParts), Buttons::Ok, Icon::None);
  if (report.readFailed) {
    prompt.error(report.lines().back());
    return false;
  }
  if (!report.stopMessage.empty()) prompt.ask(report.stopMessage, Buttons::Ok, Icon::None);
  if (!report.holeLines.empty()) prompt.ask(joinLines(report.holeLines), Buttons::Ok, Icon::None);
  if (report.passed()) prompt.inform(proofreading_text::kAllChecked);
  return report.passed();
}

}  // namespace corvane
