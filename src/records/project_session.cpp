/*
 * Builds the session's project from the prompt and key, and rereads the shown hole by its id.
 */
#include "records/project_session.h"

#include <utility>

namespace corvane {

ProjectSession::ProjectSession(Prompt& prompt, std::string key)
    : project_(prompt, std::move(key)) {}

bool ProjectSession::reloadCurrentRow() { return current_.load(project_, current_.id); }

}  // namespace corvane
