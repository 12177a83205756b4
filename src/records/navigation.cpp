#include "records/navigation.h"

#include <algorithm>

#include "records/current_hole.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"

namespace corvane {

namespace {

// The page count and the place in the order as the project holds them now: edits made
// since the hole was picked may have changed both.
bool bringUpToDate(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  // Without the order there is nowhere to step to.
  if (!order.refresh(project)) return false;
  if (current.id > 0 && !current.load(project, current.id)) return true;
  if (current.empty()) return true;
  if (order.at(current.position) != current.孔号) current.position = order.positionOf(current.孔号);
  return true;
}

bool moveTo(ProjectSession& session, int position) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  const std::string& number = order.at(position);
  const std::int64_t id = holeId(project, number);
  return id > 0 && showHole(session, id, position);
}

}  // namespace

bool previousHole(ProjectSession& session) {
  CurrentHole& current = session.current();
  if (!bringUpToDate(session)) return false;
  if (current.empty()) return false;
  if (current.YS > 1 && current.page >= 2) {
    // A page beyond the hole's end (its layers were shortened) steps to the last page.
    current.page = std::min(current.page - 1, current.YS);
    return true;
  }
  if (current.position > 1) return moveTo(session, current.position - 1);
  return false;
}

bool nextHole(ProjectSession& session) {
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  if (!bringUpToDate(session)) return false;
  // Nothing picked yet (the selection at opening was closed): "next" is the first hole.
  if (current.empty()) return order.size() > 0 && moveTo(session, 1);
  if (current.YS > 1 && current.page < current.YS) {
    current.page = std::max(current.page + 1, 1);
    return true;
  }
  if (current.position >= 1 && current.position < order.size())
    return moveTo(session, current.position + 1);
  return false;
}

bool reloadCurrentHole(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  if (!order.refresh(project) || current.id <= 0 || !current.load(project, current.id)) {
    current.clear();
    return false;
  }
  current.position = order.positionOf(current.孔号);
  current.page = std::clamp(current.page, 1, std::max(current.YS, 1));
  return true;
}

bool showHole(ProjectSession& session, std::int64_t id, int position) {
  ProjectDatabase& project = session.project();
  CurrentHole& current = session.current();
  CurrentHole picked;
  if (id <= 0 || !picked.load(project, id)) return false;
  picked.position = position;
  current = picked;
  return true;
}

}  // namespace corvane
