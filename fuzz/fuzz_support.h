#pragma once
// Small helpers shared by the fuzz targets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompt.h"

namespace corvane::fuzz {

// Stops the run with the broken rule named: libFuzzer keeps the input that did it.
void require(bool holds, const char* rule);

// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every byte `separator` (a line per field).
std::vector<std::string> fields(std::string_view text, char separator = '\n');

// -1, 0 or 1.
inline int sign(int v) { return (v > 0) - (v < 0); }

// Answers every question with its safe answer and shows nothing.
class QuietPrompt : public Prompt {
 public:
  Answer ask(const std::string&, Buttons buttons, Icon, const std::string&) override {
    ++messages;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
  int messages = 0;
};

// A file of this process's own in a scratch folder (tmpfs where there is one), written
// with the bytes; removed by the destructor.
class ScratchFile {
 public:
  ScratchFile(const std::uint8_t* data, std::size_t size, const char* suffix);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace corvane::fuzz
