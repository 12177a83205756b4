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

namespace {

// True when the statement would read a whole table (or a whole index) to find its rows.
bool scansWholeTable(SqlDatabase& db, const std::string& sql) {
  SqlRecordset plan = db.prepare("EXPLAIN QUERY PLAN " + sql);
  if (!plan.isValid()) return false;
  // The last column tells what each step does ("SCAN TABLE 分层表", "SEARCH TABLE …").
  const int detail = plan.columnCount() - 1;
  bool scans = false;
  while (plan.next()) scans = scans || plan.text(detail).rfind("SCAN", 0) == 0;
  return scans && !plan.failed();
}

}  // namespace

ChartDataReader::ChartDataReader(SqlDatabase& db, std::size_t holes)
    : db_(db), pages_(ProjectPages::read(db)) {
  const std::string in = " in (" + schema::placeholders(kBatch) + ")";
  holes_ = db.prepare(schema::selectRows(schema::kHoles) + " where id" + in);
  // Within a hole the rows stand by depth as one hole's own read gives them; the row id
  // keeps equal depths in the order they were entered.
  rows_[0].table = schema::kLayers;
  rows_[0].order = " order by 孔号, 层底深度, id";
  rows_[1].table = schema::kSamples;
  rows_[1].order = " order by 孔号, 顶深度, id";
  ok_ = pages_ && holes_.isValid();
  for (std::size_t t = 0; t < 2; ++t) {
    HoleRows& rows = rows_[t];
    const std::string sql = schema::selectRows(rows.table) + " where 孔号" + in + rows.order;
    rows.direct = db.prepare(sql);
    ok_ = ok_ && rows.direct.isValid();
    // Each batch would read the whole table. A lookup that cannot be made leaves that.
    if (ok_ && holes > kBatch && scansWholeTable(db, sql)) makeLookup(rows, t);
  }
}

ChartDataReader::~ChartDataReader() {
  for (HoleRows& rows : rows_) dropLookup(rows);
}

bool ChartDataReader::makeLookup(HoleRows& rows, std::size_t serial) {
  // In the connection's temporary database, under a name of this reader's own.
  rows.lookupName = "temp.corvane_hole_rows_" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                    std::to_string(serial);
  // Ordered by hole number, so that a batch finds its holes' row ids without a scan. The
  // hole numbers keep their stored values and types: the batch's numbers match exactly
  // the rows a read of the table itself would match (a row without a number matches none).
  bool ok = false;
  const std::int64_t version = db_.scalarInteger("PRAGMA data_version", {}, &ok);
  ok = ok &&
       db_.execute("CREATE TABLE " + rows.lookupName +
                   " (孔号, r, PRIMARY KEY (孔号, r)) WITHOUT ROWID") &&
       db_.execute("INSERT INTO " + rows.lookupName + " SELECT 孔号, rowid FROM main." +
                   rows.table + " WHERE 孔号 IS NOT NULL");
  if (ok) {
    rows.lookup = db_.prepare(schema::selectRows(rows.table) + " where rowid in (select r from " +
                              rows.lookupName + " where 孔号 in (" +
                              schema::placeholders(kBatch) + "))" + rows.order);
    rows.lookupVersion = version;
    ok = rows.lookup.isValid();
  }
  if (!ok) dropLookup(rows);
  return ok;
}

bool ChartDataReader::lookupCurrent(HoleRows& rows) {
  if (!rows.lookup.isValid()) return true;
  bool ok = false;
  const std::int64_t version = db_.scalarInteger("PRAGMA data_version", {}, &ok);
  if (!ok) return false;
  if (version == rows.lookupVersion) return true;
  // Another program saved the file since the lookup was made: made again from what the
  // file holds now.
  rows.lookup.reset();
  if (!db_.execute("DELETE FROM " + rows.lookupName) ||
      !db_.execute("INSERT INTO " + rows.lookupName + " SELECT 孔号, rowid FROM main." +
                   rows.table + " WHERE 孔号 IS NOT NULL"))
    return false;
  rows.lookupVersion = version;
  return true;
}

void ChartDataReader::dropLookup(HoleRows& rows) {
  if (rows.lookupName.empty()) return;
  rows.lookup.finalize();
  // A temporary table: one that cannot be dropped goes with the connection.
  static_cast<void>(db_.execute("DROP TABLE IF EXISTS " + rows.lookupName));
  rows.lookupName.clear();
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
  const auto spread = [&](HoleRows& table, auto fromRow, auto member) {
    if (!lookupCurrent(table)) return false;
    SqlRecordset& rows = table.statement();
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
  return spread(rows_[0], LayerRecord::fromRow, &ChartPageData::layers) &&
         spread(rows_[1], SampleRecord::fromRow, &ChartPageData::samples);
}

}  // namespace corvane
