#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Runs `work` in a forked child and hands back the bytes it produced. For libraries that
// read outside files and may crash on damaged ones: a crash, a failed call or a child
// still busy after `timeoutSeconds` comes back as nothing, and this process goes on. The
// work must not touch Qt or any state it shares with other threads.
std::optional<std::string> runInChild(const std::function<bool(std::string& out)>& work,
                                      int timeoutSeconds);

}  // namespace corvane
