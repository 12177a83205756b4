#pragma once
// Shared by the benchmark programs: a prompt that answers every question with Ok and
// offers no file, and scratch paths under the system's temporary folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/prompt.h"

namespace corvane::bench {

class QuietPrompt : public Prompt {
 public:
  Answer ask(const std::string&, Buttons, Icon, const std::string&) override { return Answer::Ok; }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
};

// name-<pid><suffix> in the temporary folder, so that runs side by side do not collide.
inline std::string scratchPath(const std::string& name, const std::string& suffix = {}) {
  return (std::filesystem::temp_directory_path() /
          (name + "-" + std::to_string(::getpid()) + suffix))
      .string();
}

// Setting up a benchmark's project must not fail quietly: a figure measured over a
// half-made project would mislead.
inline void must(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bench: %s failed\n", what);
  std::abort();
}

}  // namespace corvane::bench
