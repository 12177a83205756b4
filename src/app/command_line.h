#pragma once
// The command line of the corvane program for scripts and batch use. Without a command
// the program starts its window (with the first argument as the project to open).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The exit code when args name a command; nullopt when the window should start.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

}  // namespace corvane
