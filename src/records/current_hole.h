#pragma once
// The hole shown on the log (CurrentHole) and the lookups of holes by number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/records.h"

namespace corvane {

class ProjectDatabase;

// The hole on show: its row as the file holds it, its place in the hole order and the page
// of it the log shows. Cleared, it is an empty row at position 0 on page 1; an empty hole
// number means "no current hole".
struct CurrentHole : HoleRecord {
  int position = 0;  // 1-based place in the hole order; kept by whoever picks the hole
  int page = 1;      // the page of the hole on show

  // Reads the hole's row by id; the position and the page are left as they are. False (and
  // the row cleared) when no such row exists.
  [[nodiscard]] bool load(ProjectDatabase& project, std::int64_t rowId);
  void clear() { *this = CurrentHole{}; }
  bool empty() const { return 孔号.empty(); }
};

// Row id of the hole with this number; 0 when there is none, -1 when the read failed
// (no row has that id, so loading it finds nothing).
std::int64_t holeId(ProjectDatabase& project, const std::string& holeNumber);
// Whether a hole has this number. A read that failed is its own answer: taking it for
// "absent" would let a number be given twice.
enum class HoleLookup { Absent, Present, Unreadable };
HoleLookup findHole(ProjectDatabase& project, const std::string& holeNumber);

// Stamps the hole's ti and marks the project changed.
void touchHole(ProjectDatabase& project, const std::string& holeNumber);

}  // namespace corvane
