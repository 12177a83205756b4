/*
 * Loads the current hole's row by id and looks holes up by number; holeId folds a failed read into
 * -1 so that findHole can tell Unreadable apart from Absent.
 */
#include "records/current_hole.h"

#include <string>

#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

bool CurrentHole::load(ProjectDatabase& project, std::int64_t rowId) {
  HoleRecord& row = *this;
  // The row is cleared first, so a missing row leaves an empty hole on which empty() is true.
  row = HoleRecord{};
  SqlRecordset rs = project.query(schema::selectRows(schema::kHoles) + " where id=?",
                                  {static_cast<long long>(rowId)});
  if (!rs.next()) return false;
  // The row is read once, by the reader every hole row goes through.
  row = HoleRecord::fromRow(rs);
  return true;
}

std::int64_t holeId(ProjectDatabase& project, const std::string& holeNumber) {
  SqlRecordset rs = project.query(
      std::string("select id from ") + schema::kHoles + " where 孔号=? order by id", {holeNumber});
  if (rs.next()) return rs.integer64(0);
  // No row found gives 0 when the read ran to its end, and -1 when the recordset is invalid or
  // failed.
  return rs.isValid() && !rs.failed() ? 0 : -1;
}

HoleLookup findHole(ProjectDatabase& project, const std::string& holeNumber) {
  const std::int64_t id = holeId(project, holeNumber);
  return id < 0 ? HoleLookup::Unreadable : id > 0 ? HoleLookup::Present : HoleLookup::Absent;
}

void touchHole(ProjectDatabase& project, const std::string& holeNumber) {
  project.write(std::string("UPDATE ") + schema::kHoles + " SET " + schema::kStampTi + " WHERE 孔号=?",
                {holeNumber});
}

}  // namespace corvane
