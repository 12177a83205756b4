#pragma once
// Rows of SQL values packed one after another into a single buffer. The edit history keeps
// every row an edit touched this way: a few bytes over the values themselves, and each value
// comes back exactly as it went in (its type and its bytes), ready to be bound again.
//
// Layout of a value: one kind byte, then nothing (null), 8 bytes (integer, real), or a
// 4-byte length and the bytes (text, blob).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/sql_database.h"

namespace corvane {

class PackedRows {
 public:
  // Writing a row: beginRow, then one add per value.
  void beginRow() { starts_.push_back(bytes_.size()); }
  void addNull();
  void addInteger(std::int64_t v);
  void addReal(double v);
  void addText(std::string_view v);
  void addBlob(std::string_view v);

  std::size_t rows() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // What the rows take in memory: the values and the index of the rows.
  std::size_t bytes() const { return bytes_.size() + starts_.size() * sizeof(std::size_t); }

  // The values of row i, in the order they were added.
  std::vector<BindValue> row(std::size_t i) const;
  // Value `column` of row i as a whole number; 0 when it is not one.
  std::int64_t integerAt(std::size_t i, std::size_t column) const;

  // Keeps the first n rows.
  void truncate(std::size_t n);
  void clear();

 private:
  void addSized(char kind, std::string_view v);
  // The offset of value `column` of row i.
  std::size_t valueAt(std::size_t i, std::size_t column) const;
  std::size_t rowEnd(std::size_t i) const;

  std::string bytes_;
  std::vector<std::size_t> starts_;
};

}  // namespace corvane
