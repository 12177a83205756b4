/*
 * Gathers, for a report, the chosen pile rows, the facts of each of their holes, their strength
 * statistics and the construction and conclusion tables, each from its own loader. loadReportFacts
 * first fixes the hole list: holes the project has, in project order, then holes the piles name
 * but the project lacks. A number-to-position index links each pile to its holes. Log data is
 * matched to the existing holes by position, while derived values and sample counts are matched by
 * hole number.
 */
#include "report/pile_facts.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "chart/chart_data_reader.h"
#include "chart/chart_export.h"
#include "common/numbers.h"
#include "records/derived_values.h"
#include "report/exact_decimal.h"
#include "report/project_overview.h"
#include "report/report_export.h"
#include "store/project_database.h"

namespace corvane {

namespace {

// The first row of a table whose first cell is the pile number (exact text, as the
// proofreading matches them); empty when there is none.
std::vector<std::string> rowOfPile(const TextTable& table, const std::string& pile) {
  for (const auto& row : table.rows)
    if (!row.empty() && row[0] == pile) return row;
  return {};
}

}  // namespace

std::string HoleFacts::finalDepthText() const { return exists ? fixed(record().终孔深度, 2) : ""; }

std::string HoleFacts::testedLengthText() const { return exists ? fixed(testedLength, 2) : ""; }

std::string HoleFacts::bearingFootageText() const {
  if (!exists) return {};
  // Computed from the two-decimal texts with exact decimals, e.g. 25.60 − 24.30 − 5 cm / 100 =
  // 1.25, so no float error shows in the result.
  const ExactDecimal footage = ExactDecimal::fromText(finalDepthText()) -
                               ExactDecimal::fromText(testedLengthText()) -
                               ExactDecimal::fromText(std::to_string(sediment)).divided(100, 2);
  if (!footage.ok() || footage.negative()) return "0.00";
  return roundDecimalText(footage.text(), 2);
}

bool HoleFacts::reachesBearing() const {
  const std::string footage = bearingFootageText();
  // A zero, negative or failed footage all read "0.00", so none of them reaches bearing.
  return !footage.empty() && footage != "0.00";
}

std::string PileFacts::largestTestedLength(const std::vector<HoleFacts>& all) const {
  const HoleFacts* best = nullptr;
  // The strict comparison keeps the first hole among equal lengths; holes the project lacks are
  // skipped.
  for (std::size_t i : holes)
    if (all[i].exists && (!best || all[i].testedLength > best->testedLength)) best = &all[i];
  return best ? best->testedLengthText() : std::string();
}

std::string PileFacts::largestSediment(const std::vector<HoleFacts>& all) const {
  std::optional<int> best;
  // value_or seeds the maximum with the first existing hole's sediment.
  for (std::size_t i : holes)
    if (all[i].exists) best = std::max(best.value_or(all[i].sediment), all[i].sediment);
  return best ? std::to_string(*best) : std::string();
}

FactsResult loadReportFacts(ProjectDatabase& project, const std::vector<std::string>& piles,
                            ReportFacts& facts) {
  facts = ReportFacts{};
  const FactsResult failed{FactsStatus::ReadFailed, {}};
  const auto rows = loadTestedPiles(project);
  if (!rows) return failed;
  std::vector<const PileRow*> chosen;
  for (const std::string& name : piles) {
    const std::size_t before = chosen.size();
    for (const PileRow& r : *rows)
      if (r.桩号 == name) chosen.push_back(&r);
    // A name with no row stops the load; on this and every failed return, facts keeps whatever was
    // filled so far.
    if (chosen.size() == before) return {FactsStatus::UnknownPile, name};
  }
  // Rows without a pile number are holes not yet given to a pile: no tested pile.
  if (piles.empty())
    for (const PileRow& r : *rows)
      if (!r.桩号.empty()) chosen.push_back(&r);

  if (!loadOverview(project, facts.overview)) return failed;
  auto construction = exportTable(project, "construction");
  auto conclusions = exportTable(project, "conclusions");
  if (!construction || !conclusions) return failed;
  facts.construction = std::move(*construction);
  facts.conclusions = std::move(*conclusions);

  // The piles' holes, each once, in hole order; a hole a pile names but the project lacks
  // comes after them in the order the piles name it.
  std::vector<ExportHole> ordered;
  std::string error;
  if (!exportHoleList(project, {}, ordered, error)) return failed;
  std::set<std::string> wanted;
  for (const PileRow* r : chosen)
    for (const std::string& h : r->leadingHoles()) wanted.insert(h);
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::int64_t> ids;  // of the holes the project has, in hole order
  // Holes the piles name that the project has, in project order, each once; ids stays parallel to
  // these first entries of facts.holes.
  for (const ExportHole& h : ordered) {
    if (!wanted.count(h.number) || index.count(h.number)) continue;
    index.emplace(h.number, facts.holes.size());
    HoleFacts f;
    f.number = h.number;
    f.exists = true;
    facts.holes.push_back(std::move(f));
    ids.push_back(h.id);
  }
  // Holes the project lacks go after, with exists false and their figures left at zero.
  for (const PileRow* r : chosen)
    for (const std::string& h : r->leadingHoles())
      if (!index.count(h)) {
        index.emplace(h, facts.holes.size());
        HoleFacts f;
        f.number = h;
        facts.holes.push_back(std::move(f));
      }

  // The holes' log data as the print job reads them, a batch of holes at a time.
  std::vector<ChartPageData> printed;
  if (!ids.empty()) {
    ChartDataReader reader(project.db());
    // The size check keeps printed[i] matched to facts.holes[i], which the loop below relies on;
    // holes the project lacks are never reached by it.
    if (!reader.ok() || !reader.read(ids, printed) || printed.size() != ids.size()) return failed;
  }
  const auto derived = computeAllDerivedValues(project);
  const auto counts = countAllSamples(project);
  if (!derived || !counts) return failed;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    HoleFacts& f = facts.holes[i];
    f.printed.pages = printedPages(printed[i]);
    f.printed.data = std::move(printed[i]);
    if (const auto d = derived->find(f.number); d != derived->end()) {
      f.testedLength = d->second.检测桩长;
      f.sediment = d->second.沉渣厚度;
    }
    if (const auto c = counts->find(f.number); c != counts->end()) {
      f.concreteSamples = c->second.砼样;
      f.rockSamples = c->second.岩样;
      f.penetrationTests = c->second.标贯;
    }
  }

  const StrengthSettings settings = strengthSettings(project);
  for (const PileRow* r : chosen) {
    PileFacts p;
    p.row = *r;
    // index.at finds every hole here, since both loops above indexed each leading hole of every
    // chosen row.
    for (const std::string& h : r->leadingHoles()) p.holes.push_back(index.at(h));
    auto statistics = loadPileStatistics(project, *r, settings);
    if (!statistics) return failed;
    p.statistics = std::move(*statistics);
    // The first table row with the pile number, so rows sharing a number get the same construction
    // and conclusion rows.
    p.construction = rowOfPile(facts.construction, r->桩号);
    p.conclusion = rowOfPile(facts.conclusions, r->桩号);
    facts.piles.push_back(std::move(p));
  }
  facts.numbering = readPageNumbering(project);
  return {};
}

}  // namespace corvane
