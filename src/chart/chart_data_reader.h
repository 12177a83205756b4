#pragma once
// Reading the log data of many holes at once, for exports and print jobs. The page
// numbering of the project is read once; the rows of the holes are read a batch of holes
// at a time, one statement per table, prepared once and bound again for every batch. The
// work so grows with the rows read, also in files that lack the hole-number indexes
// (files made by other programs), where a lookup per hole would scan a whole table: there
// each table is read once for a lookup table of its own (see ChartDataReader).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/layer_column.h"
#include "store/sql_database.h"

namespace corvane {

// Every hole's page count and hole-order place, for the page label "第N页…，共T页".
class ProjectPages {
 public:
  // One read of the holes table; nullopt when it fails.
  static std::optional<ProjectPages> read(SqlDatabase& db);
  // Pages of the holes that stand before a hole of order place SX.
  int before(int SX) const;
  int total() const { return total_; }

 private:
  std::vector<std::pair<int, long long>> prefix_;  // SX ascending, pages of holes with smaller SX
  int total_ = 0;
};

// Every hole number with the row id and page count (from its depth and scale) of its first
// row (lowest id), from one read of the holes table; nullopt when the read fails.
struct HoleKey {
  std::int64_t id = 0;
  int pages = 0;
};
std::optional<std::unordered_map<std::string, HoleKey>> readHoleKeys(SqlDatabase& db);

class ChartDataReader {
 public:
  static constexpr std::size_t kBatch = 128;

  // holes: how many holes the reader will be asked for in all. When that is more than one
  // batch and the file has no hole-number index on the layers or the samples (files made by
  // other programs, opened read-only), the hole numbers and row ids of that table are read
  // once into a temporary lookup table; every batch then reads only its own rows instead
  // of the whole table. Nothing is written to the file.
  explicit ChartDataReader(SqlDatabase& db, std::size_t holes = 0);
  ~ChartDataReader();
  ChartDataReader(const ChartDataReader&) = delete;
  ChartDataReader& operator=(const ChartDataReader&) = delete;

  // False when the statements could not be prepared or the page numbering not read.
  bool ok() const { return ok_; }
  // Reads the holes with these row ids (any number; read kBatch at a time) into data, in
  // the same order, with their page numbering. False when a read fails or an id names no
  // hole; missingIndex then receives the position of the id that names none (or -1).
  bool read(const std::vector<std::int64_t>& ids, std::vector<ChartPageData>& data,
            long* missingIndex = nullptr);
  // Whether the layers (0) or the samples (1) are read through a lookup table; for tests.
  bool usesLookup(int table) const { return rows_[table].lookup.isValid(); }

 private:
  // The rows of one table of a hole (layers or samples), by hole number.
  struct HoleRows {
    const char* table = nullptr;
    const char* order = nullptr;  // within a hole
    std::string lookupName;       // the temporary lookup table, when one was made
    SqlRecordset direct;          // where 孔号 in (...)
    SqlRecordset lookup;          // through the lookup table
    std::int64_t lookupVersion = 0;
    SqlRecordset& statement() { return lookup.isValid() ? lookup : direct; }
  };
  bool makeLookup(HoleRows& rows, std::size_t serial);
  bool lookupCurrent(HoleRows& rows);
  void dropLookup(HoleRows& rows);
  bool readBatch(const std::int64_t* ids, std::size_t n, std::vector<ChartPageData>& data,
                 long* missingIndex, std::size_t offset);

  SqlDatabase& db_;
  std::optional<ProjectPages> pages_;
  SqlRecordset holes_;
  HoleRows rows_[2];
  bool ok_ = false;
};

}  // namespace corvane
