/*
 * Helpers shared by the fuzz targets: a rule check that aborts so libFuzzer keeps the failing
 * input, a splitter that cuts input into fields, and a scratch file that puts input bytes on disk
 * for readers that need a path. ScratchFile names its file by process id and suffix, and its
 * destructor removes that file and any SQLite side files.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace corvane::fuzz {

void require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: rule broken: %s\n", rule);
  std::abort();
}

// Every separator makes a cut and empty fields are kept: empty text gives one empty field, and
// "a\n" gives "a" and "".
std::vector<std::string> fields(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

ScratchFile::ScratchFile(const std::uint8_t* data, std::size_t size, const char* suffix) {
  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  // The same process and suffix give the same path, so only scratch files with different suffixes
  // can live at once.
  path_ = (dir / ("corvane-fuzz-" + std::to_string(::getpid()) + suffix)).string();
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  require(static_cast<bool>(out), "the scratch file is written");
}

ScratchFile::~ScratchFile() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  // SQLite's side files of a read-only open, should any be left.
  std::filesystem::remove(path_ + "-journal", ec);
  std::filesystem::remove(path_ + "-wal", ec);
  std::filesystem::remove(path_ + "-shm", ec);
}

}  // namespace corvane::fuzz
