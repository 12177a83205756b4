#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Runs `work` in a forked child and hands back the bytes it produced. For libraries that
// read outside files and may crash on damaged ones: a crash, a failed call or a child
// still busy after `timeoutSeconds` comes back as nothing, and this process goes on. The
// work must not touch Qt or any state it shares with other threads.
std::optional<std::string> runInChild(const std::function<bool(std::string& out)>& work,
                                      int timeoutSeconds);

enum class ProgramRun { Succeeded, Failed, TimedOut, Stopped, NotStarted };

// Runs a program (argv[0] its path; no shell is involved) with its input and output on
// /dev/null and waits for it. A program still running after timeoutSeconds, or when
// keepGoing (asked a few times a second) returns false, is killed together with every
// process it started. Succeeded when it exited with 0.
ProgramRun runProgram(const std::vector<std::string>& argv, int timeoutSeconds,
                      const std::function<bool()>& keepGoing = {});

}  // namespace corvane
