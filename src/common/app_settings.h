#pragma once
// Program-wide settings that used to be built into the program. They keep their old
// values as defaults so that existing files stay readable; an environment variable
// overrides each of them.
#include <string>

namespace corvane {

inline constexpr const char* kProgramTitle = "Corvane";

// The key of every project file (new, open, backup, import).
std::string projectKey();
// The key of the pattern store.
std::string patternStoreKey();

}  // namespace corvane
