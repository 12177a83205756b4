#pragma once
// Zip packages (the .xlsx workbooks read, the .docx reports and templates) through libzip.
// Reading takes an entry as it comes, never sized by what the archive declares, so a
// damaged or hostile archive cannot make the program reserve gigabytes; writing makes a
// complete archive in one go.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace corvane {

class ZipArchive {
 public:
  // An entry larger than this is refused: no real workbook or template part comes near it.
  static constexpr std::size_t kMaxEntryBytes = std::size_t{256} << 20;

  explicit ZipArchive(const std::string& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool isOpen() const { return zip_ != nullptr; }
  bool has(const std::string& name) const;
  // The names of the entries in archive order; folders (names ending in "/") left out.
  std::vector<std::string> names() const;
  // The whole entry; false when it is missing, encrypted, damaged or larger than maxBytes.
  bool read(const std::string& name, std::string& out,
            std::size_t maxBytes = kMaxEntryBytes) const;

 private:
  struct zip* zip_ = nullptr;
};

struct ZipEntry {
  std::string name;
  std::string bytes;
  // Stored as they are: pictures are packed already and gain nothing from deflating.
  bool store = false;
};

// Writes the entries, in order, as a new archive at path (a file there is replaced; the
// caller writes to a temporary file). Every entry gets the same fixed time stamp, so that
// the same entries make the same bytes. False when the archive could not be written.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace corvane
