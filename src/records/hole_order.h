#pragma once
// The one order of the holes of a project: used to step from hole to hole, by the hole
// list, the trees, the selection dialog and the continuous page numbering. It is stored
// in column SX of 桩号孔号表 and is always the natural order of the hole numbers:
//
//   numbers first, by value (2, 10, 15.5), then every other hole number cut into runs of
//   digits and runs of other characters and compared run by run: digit runs by value
//   (ZK01 equals ZK1), other runs in GBK byte order, a missing run first (A before A1).
//   Equal hole numbers keep their previous relative order.
//
// Example: 2, 10, A1, A2, A10, B1, ZK-1, ZK-2, ZK-10, ZK-10A.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class ProjectDatabase;

// True when the hole number reads as a number whose shortest decimal text is the hole
// number itself: "12", "1.5", "-3" are; "012", "1.50", "12A", "+1", "1e5" and "" are not.
bool isPlainNumeric(std::string_view holeNumber);

// <0, 0, >0 as a sorts before, with or after b among hole numbers that are not plain
// numeric (the run comparison). Also orders the layer numbers of the layer-number tree.
int compareNatural(std::string_view a, std::string_view b);

// The hole numbers in natural order; equal keys keep their order in the input.
// O(n log n); the result is exactly that of repeated neighbour exchanges.
std::vector<std::string> naturalOrder(std::vector<std::string> holeNumbers);

class HoleOrder {
 public:
  // When the project's hole set changed: loads the order, renumbers it and clears the
  // flag; otherwise only loads it. A project opened read-only is never written: its order
  // is then computed in memory only. False when the holes could not be read: the order is
  // then empty and nothing was written.
  [[nodiscard]] bool refresh(ProjectDatabase& project);
  // The hole numbers as stored, ascending SX. False (and empty) when the read failed.
  [[nodiscard]] bool load(ProjectDatabase& project);
  // Puts the loaded holes into natural order and writes SX = 1..n (only the rows whose SX
  // differs, so a renumber that changes nothing leaves the project unchanged).
  [[nodiscard]] bool renumber(ProjectDatabase& project);
  void clear();

  // 1-based place of the hole number; 0 when absent.
  int positionOf(const std::string& holeNumber) const;
  // The hole number at a 1-based place; empty outside 1..size().
  const std::string& at(int position) const;
  int size() const { return static_cast<int>(numbers_.size()); }
  bool empty() const { return numbers_.empty(); }
  const std::vector<std::string>& numbers() const { return numbers_; }
  // Places in holeNumbers (the holes as read from the project) in the order in memory:
  // first the holes the order holds, in its order, then the others as read. The order in
  // memory is the natural order even where a read-only file holds stale SX values.
  std::vector<std::size_t> arrange(const std::vector<std::string>& holeNumbers) const;

 private:
  struct Row {
    std::string number;
    std::int64_t id = 0;
    std::int64_t sx = 0;
    bool sxIsWhole = false;
  };
  // Every hole, or nothing when a step of the read failed.
  std::optional<std::vector<Row>> loadRows(ProjectDatabase& project) const;
  void arrange(std::vector<Row>& rows) const;
  void take(const std::vector<Row>& rows);

  std::vector<std::string> numbers_;
};

}  // namespace corvane
