#include "chart/chart_data_reader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>

#include "records/derived_values.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Binds the values to the first positions and NULL to the rest (NULL matches nothing in
// an IN list), so that one statement serves batches of every size.
template <typename T>
bool bindBatch(SqlRecordset& rs, const std::vector<T>& values) {
  if (!rs.reset()) return false;
  for (std::size_t i = 0; i < ChartDataReader::kBatch; ++i) {
    BindValue v = i < values.size() ? BindValue(values[i]) : BindValue();
    v.target = std::to_string(i + 1);
    if (!rs.bind(v)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::unordered_map<std::string, HoleKey>> readHoleKeys(SqlDatabase& db) {
  SqlRecordset rs = db.prepare(std::string("select 孔号, id, 终孔深度, 比例 from ") +
                               schema::kHoles + " order by id");
  if (!rs.isValid()) return std::nullopt;
  std::unordered_map<std::string, HoleKey> keys;
  while (rs.next())
    keys.try_emplace(rs.text(0), HoleKey{rs.integer64(1), pageCount(rs.real(2), rs.integer64(3))});
  if (rs.failed()) return std::nullopt;
  return keys;
}

std::optional<ProjectPages> ProjectPages::read(SqlDatabase& db) {
  SqlRecordset rs = db.prepare(std::string("select SX, 终孔深度, 比例 from ") + schema::kHoles);
  if (!rs.isValid()) return std::nullopt;
  std::vector<std::pair<int, long long>> holes;
  while (rs.next()) holes.emplace_back(rs.integer(0), pageCount(rs.real(1), rs.integer64(2)));
  if (rs.failed()) return std::nullopt;
  std::sort(holes.begin(), holes.end());
  ProjectPages p;
  long long sum = 0;
  for (const auto& [sx, ys] : holes) {
    p.prefix_.emplace_back(sx, sum);
    sum += ys;
  }
  p.total_ = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
  return p;
}

int ProjectPages::before(int SX) const {
  // The first hole at SX or later: everything in front of it has a smaller SX.
  const auto it = std::lower_bound(prefix_.begin(), prefix_.end(), SX,
                                   [](const auto& e, int sx) { return e.first < sx; });
  const long long sum = it == prefix_.end() ? (prefix_.empty() ? 0 : total_) : it->second;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

ChartDataReader::ChartDataReader(SqlDatabase& db) : pages_(ProjectPages::read(db)) {
  const std::string in = " in (" + schema::placeholders(kBatch) + ")";
  holes_ = db.prepare(schema::selectRows(schema::kHoles) + " where id" + in);
  // Within a hole the rows stand by depth as one hole's own read gives them; the row id
  // keeps equal depths in the order they were entered.
  layers_ = db.prepare(schema::selectRows(schema::kLayers) + " where 孔号" + in +
                       " order by 孔号, 层底深度, id");
  samples_ = db.prepare(schema::selectRows(schema::kSamples) + " where 孔号" + in +
                        " order by 孔号, 顶深度, id");
  ok_ = pages_ && holes_.isValid() && layers_.isValid() && samples_.isValid();
}

bool ChartDataReader::read(const std::vector<std::int64_t>& ids, std::vector<ChartPageData>& data,
                           long* missingIndex) {
  data.clear();
  if (missingIndex) *missingIndex = -1;
  if (!ok_) return false;
  data.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); i += kBatch)
    if (!readBatch(ids.data() + i, std::min(kBatch, ids.size() - i), data, missingIndex, i))
      return false;
  return true;
}

bool ChartDataReader::readBatch(const std::int64_t* ids, std::size_t n,
                                std::vector<ChartPageData>& data, long* missingIndex,
                                std::size_t offset) {
  std::vector<long long> idList(ids, ids + n);
  if (!bindBatch(holes_, idList)) return false;
  std::unordered_map<std::int64_t, HoleRecord> holes;
  while (holes_.next()) {
    HoleRecord h = HoleRecord::fromRow(holes_);
    holes.emplace(h.id, std::move(h));
  }
  if (holes_.failed()) return false;

  const std::size_t first = data.size();
  std::vector<std::string> numbers;
  std::map<std::string, std::vector<std::size_t>> byNumber;  // hole number -> places in data
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = holes.find(ids[i]);
    if (it == holes.end()) {
      if (missingIndex) *missingIndex = static_cast<long>(offset + i);
      return false;
    }
    ChartPageData d;
    d.hole = it->second;
    d.pagesBefore = pages_->before(d.hole.SX);
    d.pagesTotal = pages_->total();
    auto& places = byNumber[d.hole.孔号];
    if (places.empty()) numbers.push_back(d.hole.孔号);
    places.push_back(first + i);
    data.push_back(std::move(d));
  }

  // Each row goes to every place of its hole (a hole named twice is drawn twice).
  const auto spread = [&](SqlRecordset& rows, auto fromRow, auto member) {
    if (!bindBatch(rows, numbers)) return false;
    while (rows.next()) {
      auto record = fromRow(rows);
      const auto it = byNumber.find(record.孔号);
      if (it == byNumber.end()) continue;
      for (std::size_t k = 1; k < it->second.size(); ++k)
        (data[it->second[k]].*member).push_back(record);
      (data[it->second.front()].*member).push_back(std::move(record));
    }
    return !rows.failed();
  };
  return spread(layers_, LayerRecord::fromRow, &ChartPageData::layers) &&
         spread(samples_, SampleRecord::fromRow, &ChartPageData::samples);
}

}  // namespace corvane
