#include "records/navigation.h"

#include <algorithm>

#include "records/current_hole.h"
#include "records/hole_order.h"
#include "store/project_database.h"

namespace corvane {

namespace {

// The page count and the place in the order as the project holds them now: edits made
// since the hole was picked may have changed both.
void bringUpToDate(ProjectDatabase& project, HoleOrder& order, CurrentHole& current) {
  order.refresh(project);
  if (current.id > 0 && !current.load(project, current.id)) return;
  if (current.empty()) return;
  if (order.at(current.position) != current.孔号) current.position = order.positionOf(current.孔号);
}

bool moveTo(ProjectDatabase& project, HoleOrder& order, CurrentHole& current, int position) {
  const std::string& number = order.at(position);
  const std::int64_t id = holeId(project, number);
  return id > 0 && showHole(project, current, id, position);
}

}  // namespace

bool previousHole(ProjectDatabase& project, HoleOrder& order, CurrentHole& current) {
  bringUpToDate(project, order, current);
  if (current.empty()) return false;
  if (current.YS > 1 && current.page >= 2) {
    // A page beyond the hole's end (its layers were shortened) steps to the last page.
    current.page = std::min(current.page - 1, current.YS);
    return true;
  }
  if (current.position > 1) return moveTo(project, order, current, current.position - 1);
  return false;
}

bool nextHole(ProjectDatabase& project, HoleOrder& order, CurrentHole& current) {
  bringUpToDate(project, order, current);
  // Nothing picked yet (the selection at opening was closed): "next" is the first hole.
  if (current.empty()) return order.size() > 0 && moveTo(project, order, current, 1);
  if (current.YS > 1 && current.page < current.YS) {
    current.page = std::max(current.page + 1, 1);
    return true;
  }
  if (current.position >= 1 && current.position < order.size())
    return moveTo(project, order, current, current.position + 1);
  return false;
}

bool reloadCurrentHole(ProjectDatabase& project, HoleOrder& order, CurrentHole& current) {
  order.refresh(project);
  if (current.id <= 0 || !current.load(project, current.id)) {
    current.clear();
    return false;
  }
  current.position = order.positionOf(current.孔号);
  current.page = std::clamp(current.page, 1, std::max(current.YS, 1));
  return true;
}

bool showHole(ProjectDatabase& project, CurrentHole& current, std::int64_t id, int position) {
  CurrentHole picked;
  if (id <= 0 || !picked.load(project, id)) return false;
  picked.position = position;
  current = picked;
  return true;
}

}  // namespace corvane
