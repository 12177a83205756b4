#include "report/proofreading.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/numbers.h"
#include "common/prompt.h"
#include "records/header_fields.h"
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

// Matches each tested pile with the first unused equal number of the other list; what is
// left over on either side is missing or extra. Counted per number, so that long lists
// cost one pass each.
std::string pileListPart(const std::string& kind, const std::vector<std::string>& tested,
                         const std::vector<std::string>& others) {
  std::unordered_map<std::string, std::size_t> unused;
  for (const std::string& pile : others) ++unused[pile];
  std::string missing;
  for (const std::string& pile : tested) {
    auto it = unused.find(pile);
    if (it != unused.end() && it->second > 0)
      --it->second;
    else
      missing += pile + "，";
  }
  // The numbers used up are the first ones of each kind, in list order.
  std::unordered_map<std::string, std::size_t> used;
  for (const std::string& pile : others) ++used[pile];
  for (auto& [pile, n] : used) n -= unused[pile];
  std::string extra;
  for (const std::string& pile : others) {
    std::size_t& n = used[pile];
    if (n > 0)
      --n;
    else
      extra += pile + "，";
  }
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

// What the checks compare of one hole: the header values of its first row (by id) and the
// deepest sample and test.
struct HoleFacts {
  bool found = false;
  std::string 设计桩径, 设计强度;
  float 施工桩长 = 0, 桩顶标高 = 0, 终孔深度 = 0;
  bool anySample = false;
  float top = 0, bottom = 0;
};

// The facts of the named holes, read with one pass over the holes and one over the samples
// whatever the size of the project (a read per hole would scan the holes table each time:
// it has no index on the hole number, and files from elsewhere lack the samples' index).
// A hole is named by text, so it matches the rows whose 孔号 is that very text, as a
// lookup bound to the text would. Nothing when a read failed (the report says why).
std::optional<std::unordered_map<std::string, HoleFacts>> readHoleFacts(
    ProjectDatabase& project, std::unordered_map<std::string, HoleFacts> holes,
    ProofreadingReport& report) {
  if (!readRows(project,
                std::string("select 孔号, 设计桩径, 施工桩长, 桩顶标高, 设计强度, 终孔深度 from ") +
                    schema::kHoles + " where typeof(孔号)='text' order by id",
                report, [&](const SqlRecordset& rs) {
                  auto it = holes.find(rs.text(0));
                  if (it == holes.end() || it->second.found) return;
                  HoleFacts& f = it->second;
                  f.found = true;
                  f.设计桩径 = rs.text(1);
                  f.施工桩长 = rs.real(2);
                  f.桩顶标高 = rs.real(3);
                  f.设计强度 = rs.text(4);
                  f.终孔深度 = rs.real(5);
                }))
    return std::nullopt;
  if (!readRows(project,
                std::string("select 孔号, 顶深度, 底深度 from ") + schema::kSamples +
                    " where typeof(孔号)='text' order by id",
                report, [&](const SqlRecordset& rs) {
                  auto it = holes.find(rs.text(0));
                  if (it == holes.end()) return;
                  HoleFacts& f = it->second;
                  const float t = rs.real(1), b = rs.real(2);
                  f.top = f.anySample ? std::max(f.top, t) : t;
                  f.bottom = f.anySample ? std::max(f.bottom, b) : b;
                  f.anySample = true;
                }))
    return std::nullopt;
  return holes;
}

void checkHole(const ConstructionRow& c, const std::string& h, const HoleFacts& r,
               ProofreadingReport& report) {
  if (!r.found) {
    // A hole that was deleted or renamed: its header cannot be compared at all.
    report.holeLines.push_back(h + proofreading_text::kHoleMissing);
    return;
  }
  const auto mismatch = [&](const char* what, const std::string& construction,
                            const std::string& hole) {
    report.holeLines.push_back(h + what + "有误" + bothValues(construction, hole) + "，请校对！");
  };
  if (numberOf(c.桩径) != numberOf(r.设计桩径)) mismatch("桩径", c.桩径, r.设计桩径);
  if (numberOf(c.施工桩长) != r.施工桩长) mismatch("施工桩长", c.施工桩长, fixed(r.施工桩长, 2));
  if (numberOf(c.检测顶标高) != r.桩顶标高) mismatch("检测标高", c.检测顶标高, fixed(r.桩顶标高, 2));
  if (c.设计强度 != r.设计强度) mismatch("设计强度", c.设计强度, r.设计强度);
  // Strictly above: a sample ending at the final depth lies outside the drilled core.
  if (!(r.top < r.终孔深度 && r.bottom < r.终孔深度))
    report.holeLines.push_back(h + "取样或标贯深度有误(" + fixed(r.top, 2) + "～" +
                               fixed(r.bottom, 2) + ")，请校对！");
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
  // Each construction row against the tested piles of its number, in table order.
  std::unordered_map<std::string, std::vector<const PileRow*>> pilesNamed;
  for (const PileRow& p : *piles) pilesNamed[p.桩号].push_back(&p);
  std::vector<std::pair<const ConstructionRow*, std::string>> checks;
  std::unordered_map<std::string, HoleFacts> wanted;
  for (const ConstructionRow& c : rows) {
    auto it = pilesNamed.find(c.桩号);
    if (it == pilesNamed.end()) continue;
    for (const PileRow* p : it->second)
      for (std::string& h : p->leadingHoles()) {
        wanted.emplace(h, HoleFacts{});
        checks.emplace_back(&c, std::move(h));
      }
  }
  if (checks.empty()) return report;
  const auto facts = readHoleFacts(project, std::move(wanted), report);
  if (!facts) return report;
  for (const auto& [c, h] : checks) checkHole(*c, h, facts->at(h), report);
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
