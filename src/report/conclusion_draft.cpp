/*
 * Drafts one conclusion row per pile from the report facts. The row holds the pile number, an
 * empty cell, the representative strength, the tested against constructed length, the largest
 * sediment, the bearing layer and the design verdict. draftConclusions loads the facts for the
 * named piles and returns no rows when they were not read. Lengths and strengths are compared as
 * exact decimals made from their text.
 */
#include "report/conclusion_draft.h"

#include <cctype>

#include "common/numbers.h"
#include "common/text.h"
#include "report/exact_decimal.h"

namespace corvane {

namespace {

// A column beyond a short row reads as an empty cell.
const std::string& cellOf(const std::vector<std::string>& row, int column) {
  static const std::string empty;
  return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : empty;
}

// A length typed into the construction data as a number, two decimals; empty when it is
// no number.
std::string lengthText(const std::string& typed) {
  // Text that is no number gives empty; a number is trimmed and rounded to two decimals.
  if (!parseNumber(typed)) return {};
  return roundDecimalText(trimmed(typed), 2);
}

std::string lengthComparison(const std::string& tested, const std::string& constructed) {
  if (tested.empty()) return {};
  // Without a constructed length only the tested one is stated.
  if (constructed.empty()) return "检测桩长" + tested + "m";
  ExactDecimal difference = ExactDecimal::fromText(tested) - ExactDecimal::fromText(constructed);
  if (difference.negative()) difference = ExactDecimal() - difference;
  // A difference of up to 0.1 either way agrees: 25.05 against 25.00 agrees, while 25.20 against
  // 25.00 states both lengths.
  if (difference.compare(ExactDecimal::fromText("0.1")) <= 0) return draft_text::kLengthAgrees;
  return "检测桩长" + tested + "m，施工桩长" + constructed + "m";
}

std::string verdict(const PileFacts& pile, const ReportFacts& facts) {
  const std::string design = designStrengthNumber(cellOf(pile.construction, construction_column::kStrength));
  const std::string& representative = pile.statistics.representative;
  if (design.empty() || representative.empty()) return {};
  // The strength meets the design when the representative is at least the design number.
  bool meets = ExactDecimal::fromText(representative).compare(ExactDecimal::fromText(design)) >= 0;
  // The design sediment thickness, when one is given, is a design value too.
  const std::string& allowed = cellOf(pile.construction, construction_column::kSediment);
  const std::string sediment = pile.largestSediment(facts.holes);
  // Sediment is judged only when the allowed thickness is a number and a sediment was found; the
  // allowed value is rounded to two decimals first.
  if (const auto limit = parseNumber(allowed); limit && !sediment.empty())
    meets = meets && ExactDecimal::fromText(sediment).compare(
                         ExactDecimal::fromText(roundDecimalText(trimmed(allowed), 2))) <= 0;
  return meets ? draft_text::kMeetsDesign : draft_text::kFailsDesign;
}

}  // namespace

std::string designStrengthNumber(const std::string& text) {
  // "C30" gives "30" and "C27.5" gives "27.5". "C30." gives "30", because a dot counts only when a
  // digit follows. Text with no digit gives "".
  std::size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t end = i;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.' && end + 1 < text.size() &&
      std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  }
  return text.substr(i, end - i);
}

std::vector<std::string> draftConclusion(const PileFacts& pile, const ReportFacts& facts) {
  namespace cc = construction_column;
  bool reaches = false;
  bool all = true;
  // Holes that do not exist are skipped. The bearing layer is shown only when at least one hole
  // exists and every existing hole reaches it.
  for (std::size_t i : pile.holes) {
    const HoleFacts& h = facts.holes[i];
    if (!h.exists) continue;
    reaches = true;
    all = all && h.reachesBearing();
  }
  const std::string tested = pile.largestTestedLength(facts.holes);
  return {pile.row.桩号,
          std::string(),
          pile.statistics.representative,
          lengthComparison(tested, lengthText(cellOf(pile.construction, cc::kLength))),
          pile.largestSediment(facts.holes),
          reaches && all ? cellOf(pile.construction, cc::kBearing) : std::string(),
          verdict(pile, facts)};
}

ConclusionDrafts draftConclusions(ProjectDatabase& project, const std::vector<std::string>& piles) {
  ConclusionDrafts drafts;
  ReportFacts facts;
  drafts.result = loadReportFacts(project, piles, facts);
  // When the facts were not read, the result tells why and no rows are drafted.
  if (drafts.result.status != FactsStatus::Read) return drafts;
  for (const PileFacts& p : facts.piles) drafts.rows.push_back(draftConclusion(p, facts));
  return drafts;
}

}  // namespace corvane
