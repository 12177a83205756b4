// Builds the delivered pattern store "YXHW.DLL" and the weathering symbols folder
// "岩性花纹" from the drawings in catalogue.cpp. Run by the build; every run gives the
// same rows in the same order.
//
//   make_pattern_store OUTPUT_FOLDER     write the store and the symbols there
//   make_pattern_store --list            print "id<TAB>name" of the delivered patterns
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "catalogue.h"
#include "common/app_settings.h"
#include "gif_writer.h"
#include "patterns/pattern_library.h"
#include "store/sql_database.h"

namespace fs = std::filesystem;
using namespace corvane;
using namespace corvane::tools;

namespace {

// Reports every fault it finds rather than stopping at the first: a count other than
// kLastDeliveredId, a name used twice, or a required name absent. It returns false if any were
// found.
bool checkCatalogue() {
  const auto& list = deliveredPatterns();
  bool ok = true;
  if (list.size() != static_cast<std::size_t>(PatternLibrary::kLastDeliveredId)) {
    std::cerr << "make_pattern_store: " << list.size() << " patterns, expected "
              << PatternLibrary::kLastDeliveredId << "\n";
    ok = false;
  }
  std::map<std::string, int> seen;
  for (const auto& p : list) {
    // The first sight of a name creates its entry at 0 and raises it to 1, so each later copy of
    // that name is printed once.
    if (++seen[p.name] > 1) {
      std::cerr << "make_pattern_store: name twice: " << p.name << "\n";
      ok = false;
    }
  }
  // The required names are looked up in the same map, so a duplicated name still counts as
  // present.
  for (const auto& n : requiredPatternNames())
    if (!seen.count(n)) {
      std::cerr << "make_pattern_store: missing name: " << n << "\n";
      ok = false;
    }
  return ok;
}

// The stream's state after the write is returned; a file that failed to open leaves the stream
// failed, so that also gives false.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writeStore(const fs::path& target) {
  // Built beside the target and moved into place, so that a failed run never leaves a
  // half-written store behind.
  const fs::path temp = target.string() + ".new";
  std::error_code ec;
  // Clears a leftover temporary from an earlier run; the error is ignored because the file usually
  // does not exist. Opening with CreateIfMissing would otherwise reuse the old file, and CREATE
  // TABLE would fail on its existing table.
  fs::remove(temp, ec);
  {
    SqlDatabase db;
    if (!db.open(temp.string(), patternStoreKey(), OpenMode::CreateIfMissing)) {
      std::cerr << "make_pattern_store: cannot create " << temp << "\n";
      return false;
    }
    if (!db.execute(std::string("CREATE TABLE ") + patternstore::kTable + " (" + patternstore::kId +
                    " INTEGER PRIMARY KEY AUTOINCREMENT, " + patternstore::kName + " TEXT, " +
                    patternstore::kImage + " BLOB)") ||
        !db.beginTransaction()) {
      std::cerr << "make_pattern_store: " << db.errorMessage() << "\n";
      return false;
    }
    const std::string insert = std::string("INSERT INTO ") + patternstore::kTable + " (" +
                               patternstore::kId + ", " + patternstore::kName + ", " +
                               patternstore::kImage + ") VALUES (?1, ?2, ?3)";
    // Ids are bound explicitly as 1, 2, … in catalogue order, the same numbering that --list
    // prints, rather than left to AUTOINCREMENT.
    int id = 0;
    for (const auto& p : deliveredPatterns()) {
      // Each pattern gets a fresh 128 by 128 tile with a 2-pixel pen.
      Tile tile(128, 2);
      p.draw(tile);
      const auto gif = encodeGif(tile.width(), tile.height(), tile.pixels());
      if (!db.execute(insert, {++id, p.name, BindValue::blob(gif)})) {
        std::cerr << "make_pattern_store: " << db.errorMessage() << "\n";
        return false;
      }
    }
    // The closing brace after this destroys db, so the database is closed before the file is
    // renamed.
    if (!db.commitTransaction()) return false;
  }
  // The rename is what makes the new store appear at the target name.
  fs::rename(temp, target, ec);
  if (ec) {
    std::cerr << "make_pattern_store: cannot write " << target << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

bool writeSymbols(const fs::path& folder) {
  std::error_code ec;
  // The error is ignored here; a folder that cannot be made shows up as a failed write of the
  // first symbol.
  fs::create_directories(folder, ec);
  for (const auto& s : weatheringSymbols()) {
    // Symbols use a 1-pixel pen, unlike the 2-pixel pen of the patterns.
    Tile tile(kSymbolWidth, kSymbolHeight, 1);
    s.draw(tile);
    const fs::path path = folder / (s.grade + ".gif");
    if (!writeFile(path, encodeGif(tile.width(), tile.height(), tile.pixels()))) {
      std::cerr << "make_pattern_store: cannot write " << path << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The catalogue is checked before any mode, so even --list exits with 1 on a bad catalogue.
  if (!checkCatalogue()) return 1;
  if (argc == 2 && std::string(argv[1]) == "--list") {
    int id = 0;
    for (const auto& p : deliveredPatterns()) std::cout << ++id << "\t" << p.name << "\n";
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: make_pattern_store OUTPUT_FOLDER | --list\n";
    return 2;
  }
  const fs::path out(argv[1]);
  std::error_code ec;
  fs::create_directories(out, ec);
  // The store is written first; if it fails, no symbols are written.
  if (!writeStore(out / "YXHW.DLL")) return 1;
  if (!writeSymbols(out / "岩性花纹")) return 1;
  return 0;
}
