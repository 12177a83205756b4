#include "records/hole_order.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "common/gbk.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One run of a hole number. Digit runs that count as numbers keep their digits as bytes
// too, because a number meeting a text run at the same place is compared as bytes.
struct Run {
  bool number = false;
  double value = 0;
  std::string bytes;  // GBK sort key of the run
};

using RunKey = std::vector<Run>;

RunKey runsOf(std::string_view text) {
  RunKey runs;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool digits = isDigit(text[i]);
    std::size_t j = i;
    while (j < text.size() && isDigit(text[j]) == digits) ++j;
    const std::string_view piece = text.substr(i, j - i);
    Run r;
    if (digits) {
      double v = 0;
      const auto res = std::from_chars(piece.data(), piece.data() + piece.size(), v);
      if (res.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
      // "0" is the number zero; "00" and longer runs of zeros are texts.
      r.number = v > 1e-7 || piece == "0";
      r.value = v;
      r.bytes.assign(piece);
    } else {
      // Digits are plain ASCII in UTF-8 as in GBK, so the runs cut the same either way;
      // only the text runs need their GBK byte order.
      r.bytes = gbk::sortKey(piece);
    }
    runs.push_back(std::move(r));
    i = j;
  }
  return runs;
}

int compareRun(const Run& a, const Run& b) {
  if (a.number && b.number) {
    if (a.value - b.value > 1e-7) return 1;
    if (b.value - a.value > 1e-7) return -1;
    return 0;
  }
  const int c = a.bytes.compare(b.bytes);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareKeys(const RunKey& a, const RunKey& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int c = compareRun(a[i], b[i]);
    if (c != 0) return c;
  }
  // A missing run is an empty run, which comes before any other.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::optional<double> plainValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  char buf[400];
  const auto out = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (out.ec != std::errc()) return std::nullopt;
  if (std::string_view(buf, static_cast<std::size_t>(out.ptr - buf)) != text) return std::nullopt;
  return v;
}

// The permutation that puts the items into natural order, stable.
template <typename GetText>
std::vector<std::size_t> naturalPermutation(std::size_t n, GetText textOf) {
  std::vector<std::pair<double, std::size_t>> numbers;
  std::vector<std::pair<RunKey, std::size_t>> texts;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view t = textOf(i);
    if (auto v = plainValue(t)) numbers.emplace_back(*v, i);
    else texts.emplace_back(runsOf(t), i);
  }
  std::stable_sort(numbers.begin(), numbers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
    return compareKeys(a.first, b.first) < 0;
  });
  std::vector<std::size_t> order;
  order.reserve(n);
  for (const auto& p : numbers) order.push_back(p.second);
  for (const auto& p : texts) order.push_back(p.second);
  return order;
}

const std::string kNone;

}  // namespace

bool isPlainNumeric(std::string_view holeNumber) { return plainValue(holeNumber).has_value(); }

int compareNatural(std::string_view a, std::string_view b) {
  return compareKeys(runsOf(a), runsOf(b));
}

std::vector<std::string> naturalOrder(std::vector<std::string> holeNumbers) {
  const auto perm = naturalPermutation(
      holeNumbers.size(), [&](std::size_t i) -> std::string_view { return holeNumbers[i]; });
  std::vector<std::string> out;
  out.reserve(perm.size());
  for (std::size_t i : perm) out.push_back(std::move(holeNumbers[i]));
  return out;
}

std::optional<std::vector<HoleOrder::Row>> HoleOrder::loadRows(ProjectDatabase& project) const {
  std::vector<Row> rows;
  if (!project.isOpen()) return rows;
  // The id breaks ties of SX (new holes have none yet), so that loading is repeatable.
  SqlRecordset rs = project.query(std::string("select 孔号, SX, id from ") + schema::kHoles +
                                  " order by SX, id");
  while (rs.next()) {
    Row r;
    r.number = rs.text(0);
    r.id = rs.integer64(2);
    r.sx = rs.integer64(1);
    r.sxIsWhole = !rs.isNull(1) && rs.text(1) == std::to_string(r.sx);
    rows.push_back(std::move(r));
  }
  if (!rs.isValid() || rs.failed()) return std::nullopt;
  return rows;
}

void HoleOrder::arrange(std::vector<Row>& rows) const {
  const auto perm = naturalPermutation(
      rows.size(), [&](std::size_t i) -> std::string_view { return rows[i].number; });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : perm) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

void HoleOrder::take(const std::vector<Row>& rows) {
  numbers_.clear();
  numbers_.reserve(rows.size());
  for (const Row& r : rows) numbers_.push_back(r.number);
}

bool HoleOrder::load(ProjectDatabase& project) {
  const auto rows = loadRows(project);
  take(rows.value_or(std::vector<Row>{}));
  return rows.has_value();
}

bool HoleOrder::renumber(ProjectDatabase& project) {
  auto loaded = loadRows(project);
  if (!loaded) {
    numbers_.clear();
    return false;
  }
  std::vector<Row>& rows = *loaded;
  arrange(rows);
  if (!project.readOnly()) {
    std::vector<std::vector<BindValue>> updates;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto sx = static_cast<std::int64_t>(i + 1);
      if (rows[i].sxIsWhole && rows[i].sx == sx) continue;
      // By row id: the hole number is unique, and the id stays cheap on large projects.
      updates.push_back({static_cast<long long>(sx), static_cast<long long>(rows[i].id)});
      rows[i].sx = sx;
    }
    if (!updates.empty())
      project.writeEach(std::string("UPDATE ") + schema::kHoles + " SET SX=? WHERE id=?", updates);
  }
  take(rows);
  return true;
}

bool HoleOrder::refresh(ProjectDatabase& project) {
  if (project.readOnly()) {
    // Nothing may be written: the order is the natural one, computed here only.
    auto rows = loadRows(project);
    if (!rows) {
      numbers_.clear();
      return false;
    }
    arrange(*rows);
    take(*rows);
    return true;
  }
  if (project.holeSetChanged()) {
    // Right after the file was opened or rolled back the numbers are the file's own
    // bookkeeping, put right as part of reading it; after an edit they belong to the edit.
    std::optional<BaselineWrites> reading;
    if (project.holeSetReread()) reading.emplace(project);
    if (!renumber(project)) return false;
    project.clearHoleSetChanged();
    return true;
  }
  return load(project);
}

void HoleOrder::clear() { numbers_.clear(); }

std::vector<std::size_t> HoleOrder::arrange(const std::vector<std::string>& holeNumbers) const {
  std::multimap<std::string, std::size_t> byNumber;
  for (std::size_t i = 0; i < holeNumbers.size(); ++i) byNumber.emplace(holeNumbers[i], i);
  std::vector<bool> used(holeNumbers.size(), false);
  std::vector<std::size_t> places;
  places.reserve(holeNumbers.size());
  for (const std::string& number : numbers_) {
    auto it = byNumber.find(number);
    if (it == byNumber.end()) continue;
    used[it->second] = true;
    places.push_back(it->second);
    byNumber.erase(it);
  }
  for (std::size_t i = 0; i < holeNumbers.size(); ++i)
    if (!used[i]) places.push_back(i);
  return places;
}

int HoleOrder::positionOf(const std::string& holeNumber) const {
  for (std::size_t i = 0; i < numbers_.size(); ++i)
    if (numbers_[i] == holeNumber) return static_cast<int>(i + 1);
  return 0;
}

const std::string& HoleOrder::at(int position) const {
  if (position < 1 || position > size()) return kNone;
  return numbers_[static_cast<std::size_t>(position - 1)];
}

}  // namespace corvane
