#pragma once
// The open project as one document: the file with its unsaved changes and undo steps, the
// order of its holes and the hole on show. Windows and commands receive the session, never
// its parts one by one, so that they cannot get out of step with each other.
#include <string>

#include "records/current_hole.h"
#include "records/hole_order.h"
#include "store/project_database.h"

namespace corvane {

class Prompt;

class ProjectSession {
 public:
  explicit ProjectSession(Prompt& prompt, std::string key = {});
  ProjectSession(const ProjectSession&) = delete;
  ProjectSession& operator=(const ProjectSession&) = delete;

  ProjectDatabase& project() { return project_; }
  const ProjectDatabase& project() const { return project_; }
  HoleOrder& order() { return order_; }
  const HoleOrder& order() const { return order_; }
  CurrentHole& current() { return current_; }
  const CurrentHole& current() const { return current_; }
  Prompt& prompt() { return project_.prompt(); }

  // Reads the hole on show again by its id (its place and page stay); the cached row is
  // cleared when the hole is gone. The owner of the view calls it before it draws, so that
  // every edit that redraws also refreshes what the header boxes were filled from.
  bool reloadCurrentRow();

 private:
  ProjectDatabase project_;
  HoleOrder order_;
  CurrentHole current_;
};

}  // namespace corvane
