/*
 * Copies a PDF object by object into a new file, rewriting only font dictionaries and uncompressed
 * text maps, then writes a fresh cross-reference table. readLayout parses the tail and the single
 * cross-reference table into sections whose used entries give each object's offset. tidyPdfFonts
 * sorts those offsets, reads each object whole (or streams a very large one unread) and passes it
 * to tidyObject, while CheckedWriter's running position becomes the object's new offset.
 * tidyObject shares one map of subset tags across the whole run: a font descriptor records its
 * tag, and only a font dictionary met later in file order receives it.
 */
#include "ui/pdf_fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// One pair from the radical table: a radical or stroke code point and the unified ideograph it
// maps to.
struct Equivalent {
  char32_t radical;
  char32_t ideograph;
};

// Unicode's EquivalentUnifiedIdeograph.txt: the CJK radicals and strokes and the unified
// ideographs they stand for, in code point order.
constexpr Equivalent kEquivalents[] = {
    {0x2E81, 0x5382}, {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E84, 0x4E59},
    {0x2E85, 0x4EBB}, {0x2E86, 0x5182}, {0x2E87, 0x20628}, {0x2E88, 0x5200},
    {0x2E89, 0x5202}, {0x2E8A, 0x535C}, {0x2E8B, 0x353E}, {0x2E8C, 0x5C0F},
    {0x2E8D, 0x5C0F}, {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22},
    {0x2E91, 0x21BC2}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51},
    {0x2E95, 0x2B739}, {0x2E96, 0x5FC4}, {0x2E97, 0x5FC3}, {0x2E98, 0x624C},
    {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5}, {0x2E9D, 0x6708},
    {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35},
    {0x2EA2, 0x6C3A}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA5, 0x722B},
    {0x2EA6, 0x4E2C}, {0x2EA7, 0x725B}, {0x2EA8, 0x72AD}, {0x2EA9, 0x738B},
    {0x2EAA, 0x24D14}, {0x2EAB, 0x76EE}, {0x2EAC, 0x793A}, {0x2EAD, 0x793B},
    {0x2EAE, 0x25AD7}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53},
    {0x2EB2, 0x7F52}, {0x2EB3, 0x34C1}, {0x2EB4, 0x5197}, {0x2EB5, 0x2626B},
    {0x2EB6, 0x7F8A}, {0x2EB7, 0x2634C}, {0x2EB8, 0x2634B}, {0x2EB9, 0x8002},
    {0x2EBA, 0x8080}, {0x2EBB, 0x807F}, {0x2EBC, 0x8089}, {0x2EBD, 0x26951},
    {0x2EBE, 0x8279}, {0x2EBF, 0x8279}, {0x2EC0, 0x8279}, {0x2EC1, 0x864E},
    {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1},
    {0x2EC6, 0x89D2}, {0x2EC7, 0x278B2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D},
    {0x2ECA, 0x27FB7}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6},
    {0x2ECE, 0x8FB6}, {0x2ECF, 0x9091}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577},
    {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED5, 0x28E0F},
    {0x2ED6, 0x961D}, {0x2ED7, 0x96E8}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6},
    {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
    {0x2EDE, 0x2967F}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE1, 0x29810},
    {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C},
    {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F},
    {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C},
    {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F}, {0x2F00, 0x4E00}, {0x2F01, 0x4E28},
    {0x2F02, 0x4E36}, {0x2F03, 0x4E3F}, {0x2F04, 0x4E59}, {0x2F05, 0x4E85},
    {0x2F06, 0x4E8C}, {0x2F07, 0x4EA0}, {0x2F08, 0x4EBA}, {0x2F09, 0x513F},
    {0x2F0A, 0x5165}, {0x2F0B, 0x516B}, {0x2F0C, 0x5182}, {0x2F0D, 0x5196},
    {0x2F0E, 0x51AB}, {0x2F0F, 0x51E0}, {0x2F10, 0x51F5}, {0x2F11, 0x5200},
    {0x2F12, 0x529B}, {0x2F13, 0x52F9}, {0x2F14, 0x5315}, {0x2F15, 0x531A},
    {0x2F16, 0x5338}, {0x2F17, 0x5341}, {0x2F18, 0x535C}, {0x2F19, 0x5369},
    {0x2F1A, 0x5382}, {0x2F1B, 0x53B6}, {0x2F1C, 0x53C8}, {0x2F1D, 0x53E3},
    {0x2F1E, 0x56D7}, {0x2F1F, 0x571F}, {0x2F20, 0x58EB}, {0x2F21, 0x5902},
    {0x2F22, 0x590A}, {0x2F23, 0x5915}, {0x2F24, 0x5927}, {0x2F25, 0x5973},
    {0x2F26, 0x5B50}, {0x2F27, 0x5B80}, {0x2F28, 0x5BF8}, {0x2F29, 0x5C0F},
    {0x2F2A, 0x5C22}, {0x2F2B, 0x5C38}, {0x2F2C, 0x5C6E}, {0x2F2D, 0x5C71},
    {0x2F2E, 0x5DDB}, {0x2F2F, 0x5DE5}, {0x2F30, 0x5DF1}, {0x2F31, 0x5DFE},
    {0x2F32, 0x5E72}, {0x2F33, 0x5E7A}, {0x2F34, 0x5E7F}, {0x2F35, 0x5EF4},
    {0x2F36, 0x5EFE}, {0x2F37, 0x5F0B}, {0x2F38, 0x5F13}, {0x2F39, 0x5F50},
    {0x2F3A, 0x5F61}, {0x2F3B, 0x5F73}, {0x2F3C, 0x5FC3}, {0x2F3D, 0x6208},
    {0x2F3E, 0x6236}, {0x2F3F, 0x624B}, {0x2F40, 0x652F}, {0x2F41, 0x6534},
    {0x2F42, 0x6587}, {0x2F43, 0x6597}, {0x2F44, 0x65A4}, {0x2F45, 0x65B9},
    {0x2F46, 0x65E0}, {0x2F47, 0x65E5}, {0x2F48, 0x66F0}, {0x2F49, 0x6708},
    {0x2F4A, 0x6728}, {0x2F4B, 0x6B20}, {0x2F4C, 0x6B62}, {0x2F4D, 0x6B79},
    {0x2F4E, 0x6BB3}, {0x2F4F, 0x6BCB}, {0x2F50, 0x6BD4}, {0x2F51, 0x6BDB},
    {0x2F52, 0x6C0F}, {0x2F53, 0x6C14}, {0x2F54, 0x6C34}, {0x2F55, 0x706B},
    {0x2F56, 0x722A}, {0x2F57, 0x7236}, {0x2F58, 0x723B}, {0x2F59, 0x723F},
    {0x2F5A, 0x7247}, {0x2F5B, 0x7259}, {0x2F5C, 0x725B}, {0x2F5D, 0x72AC},
    {0x2F5E, 0x7384}, {0x2F5F, 0x7389}, {0x2F60, 0x74DC}, {0x2F61, 0x74E6},
    {0x2F62, 0x7518}, {0x2F63, 0x751F}, {0x2F64, 0x7528}, {0x2F65, 0x7530},
    {0x2F66, 0x758B}, {0x2F67, 0x7592}, {0x2F68, 0x7676}, {0x2F69, 0x767D},
    {0x2F6A, 0x76AE}, {0x2F6B, 0x76BF}, {0x2F6C, 0x76EE}, {0x2F6D, 0x77DB},
    {0x2F6E, 0x77E2}, {0x2F6F, 0x77F3}, {0x2F70, 0x793A}, {0x2F71, 0x79B8},
    {0x2F72, 0x79BE}, {0x2F73, 0x7A74}, {0x2F74, 0x7ACB}, {0x2F75, 0x7AF9},
    {0x2F76, 0x7C73}, {0x2F77, 0x7CF8}, {0x2F78, 0x7F36}, {0x2F79, 0x7F51},
    {0x2F7A, 0x7F8A}, {0x2F7B, 0x7FBD}, {0x2F7C, 0x8001}, {0x2F7D, 0x800C},
    {0x2F7E, 0x8012}, {0x2F7F, 0x8033}, {0x2F80, 0x807F}, {0x2F81, 0x8089},
    {0x2F82, 0x81E3}, {0x2F83, 0x81EA}, {0x2F84, 0x81F3}, {0x2F85, 0x81FC},
    {0x2F86, 0x820C}, {0x2F87, 0x821B}, {0x2F88, 0x821F}, {0x2F89, 0x826E},
    {0x2F8A, 0x8272}, {0x2F8B, 0x8278}, {0x2F8C, 0x864D}, {0x2F8D, 0x866B},
    {0x2F8E, 0x8840}, {0x2F8F, 0x884C}, {0x2F90, 0x8863}, {0x2F91, 0x897E},
    {0x2F92, 0x898B}, {0x2F93, 0x89D2}, {0x2F94, 0x8A00}, {0x2F95, 0x8C37},
    {0x2F96, 0x8C46}, {0x2F97, 0x8C55}, {0x2F98, 0x8C78}, {0x2F99, 0x8C9D},
    {0x2F9A, 0x8D64}, {0x2F9B, 0x8D70}, {0x2F9C, 0x8DB3}, {0x2F9D, 0x8EAB},
    {0x2F9E, 0x8ECA}, {0x2F9F, 0x8F9B}, {0x2FA0, 0x8FB0}, {0x2FA1, 0x8FB5},
    {0x2FA2, 0x9091}, {0x2FA3, 0x9149}, {0x2FA4, 0x91C6}, {0x2FA5, 0x91CC},
    {0x2FA6, 0x91D1}, {0x2FA7, 0x9577}, {0x2FA8, 0x9580}, {0x2FA9, 0x961C},
    {0x2FAA, 0x96B6}, {0x2FAB, 0x96B9}, {0x2FAC, 0x96E8}, {0x2FAD, 0x9751},
    {0x2FAE, 0x975E}, {0x2FAF, 0x9762}, {0x2FB0, 0x9769}, {0x2FB1, 0x97CB},
    {0x2FB2, 0x97ED}, {0x2FB3, 0x97F3}, {0x2FB4, 0x9801}, {0x2FB5, 0x98A8},
    {0x2FB6, 0x98DB}, {0x2FB7, 0x98DF}, {0x2FB8, 0x9996}, {0x2FB9, 0x9999},
    {0x2FBA, 0x99AC}, {0x2FBB, 0x9AA8}, {0x2FBC, 0x9AD8}, {0x2FBD, 0x9ADF},
    {0x2FBE, 0x9B25}, {0x2FBF, 0x9B2F}, {0x2FC0, 0x9B32}, {0x2FC1, 0x9B3C},
    {0x2FC2, 0x9B5A}, {0x2FC3, 0x9CE5}, {0x2FC4, 0x9E75}, {0x2FC5, 0x9E7F},
    {0x2FC6, 0x9EA5}, {0x2FC7, 0x9EBB}, {0x2FC8, 0x9EC3}, {0x2FC9, 0x9ECD},
    {0x2FCA, 0x9ED1}, {0x2FCB, 0x9EF9}, {0x2FCC, 0x9EFD}, {0x2FCD, 0x9F0E},
    {0x2FCE, 0x9F13}, {0x2FCF, 0x9F20}, {0x2FD0, 0x9F3B}, {0x2FD1, 0x9F4A},
    {0x2FD2, 0x9F52}, {0x2FD3, 0x9F8D}, {0x2FD4, 0x9F9C}, {0x2FD5, 0x9FA0},
    {0x31C6, 0x200CC}, {0x31CF, 0x4E40}, {0x31D0, 0x4E00}, {0x31D1, 0x4E28},
    {0x31D2, 0x4E3F}, {0x31D3, 0x4E3F}, {0x31D4, 0x4E36}, {0x31D5, 0x200CD},
    {0x31D6, 0x4E5B}, {0x31D7, 0x200CA}, {0x31D8, 0x200CE}, {0x31D9, 0x2010C},
    {0x31DA, 0x4E85}, {0x31DB, 0x21FE8}, {0x31DC, 0x200CB}, {0x31DD, 0x4E40},
    {0x31DE, 0x200D1}, {0x31DF, 0x4E5A}, {0x31E0, 0x4E59}, {0x31E1, 0x2010E},
};

// An object larger than this is copied in pieces, unread: fonts' dictionaries and text
// maps are far smaller, pictures and page contents can be larger.
constexpr std::uint64_t kLargestReadObject = 16u << 20;
// The size of each read when a large object is copied, and the buffer size at which CheckedWriter
// flushes.
constexpr std::size_t kCopyPiece = 1u << 20;

// Reads exactly size bytes at offset with pread, so the descriptor's file position never moves. It
// retries on EINTR. An error, or end of file before size bytes (n == 0), gives false, and out then
// holds only a partly filled buffer.
bool readAt(int fd, std::uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Buffered writes whose every failure is kept, the sync and close included.
class CheckedWriter {
 public:
  // A failed open is recorded through fail() and leaves fd_ negative. Because failed_ is then set,
  // flush never writes to the bad descriptor.
  explicit CheckedWriter(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0) fail();
  }
  // This closes the file only when finish() was never reached. Errors from this close are not
  // reported.
  ~CheckedWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  // position_ counts every byte accepted, including bytes still buffered, so it always equals the
  // target offset of the next byte. tidyPdfFonts relies on this for the new cross-reference
  // offsets.
  void write(std::string_view bytes) {
    position_ += bytes.size();
    buffer_.append(bytes);
    if (buffer_.size() >= kCopyPiece) flush();
  }
  std::uint64_t position() const { return position_; }
  // Flushes the buffer, syncs the data to disk and closes the file, each failure keeping the first
  // reason. fdatasync errors EINVAL and EROFS are ignored, since they come from files that cannot
  // be synced rather than from a failed write. A second call finds fd_ at -1 and only reports the
  // stored result.
  bool finish() {
    flush();
    if (fd_ >= 0) {
      if (!failed_ && ::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail();
      if (::close(fd_) != 0) fail();
      fd_ = -1;
    }
    return !failed_;
  }
  bool failed() const { return failed_; }
  const std::string& reason() const { return reason_; }

 private:
  // Writes the whole buffer, retrying short writes and EINTR. A write that returns 0 is turned
  // into ENOSPC so the reason is not a stale errno. The buffer is cleared even after a failure,
  // because failed_ already stops all further output.
  void flush() {
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        fail();
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }
  // Only the first failure's message is kept; later failures just keep failed_ set.
  void fail() {
    if (!failed_) reason_ = std::strerror(errno);
    failed_ = true;
  }
  int fd_;
  std::string buffer_;
  std::uint64_t position_ = 0;
  bool failed_ = false;
  std::string reason_;
};

// PDF white space, NUL included.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// PDF delimiters plus white space; these end a name or keyword.
bool isDelimiter(char c) {
  return isSpace(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' ||
         c == ')' || c == '{' || c == '}' || c == '%';
}

// Skips white space, then parses an unsigned decimal. On success pos moves past the digits; on
// failure pos stays after the skipped spaces. A sign, a non-digit or an overflowing value gives
// nullopt. For example, " 12 0 R" from pos 0 gives 12 with pos at 3.
std::optional<std::uint64_t> numberAt(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() + pos) return std::nullopt;
  pos = static_cast<std::size_t>(end - text.data());
  return value;
}

struct XrefEntry {
  std::uint64_t field = 0;  // the offset of a used object, the next free number otherwise
  unsigned generation = 0;
  bool used = false;
};

// One subsection of the table: entries for the consecutive object numbers starting at first.
struct XrefSection {
  std::uint64_t first = 0;
  std::vector<XrefEntry> entries;
};

// All that is kept of the source's structure: where its table starts, its entries and its trailer
// text.
struct Layout {
  std::uint64_t xrefOffset = 0;
  std::vector<XrefSection> sections;
  std::string trailer;  // from "trailer" up to "startxref"
};

// Reads the last 1 KiB or less to find the final "startxref" and its offset. It then reads
// everything from that offset to the end of the file and parses "xref" subsections until
// "trailer". Anything that does not fit this form gives nullopt, which the caller reports as
// NotRecognised.
std::optional<Layout> readLayout(int fd, std::uint64_t size) {
  const std::uint64_t tailSize = std::min<std::uint64_t>(size, 1024);
  std::string tail;
  if (!readAt(fd, size - tailSize, tailSize, tail)) return std::nullopt;
  const std::size_t mark = tail.rfind("startxref");
  if (mark == std::string::npos) return std::nullopt;
  // 9 is the length of "startxref".
  std::size_t pos = mark + 9;
  const auto xref = numberAt(tail, pos);
  if (!xref || *xref >= size) return std::nullopt;

  Layout layout;
  layout.xrefOffset = *xref;
  std::string table;
  // A file whose table does not start with the keyword "xref", such as one with a cross-reference
  // stream, is rejected here.
  if (!readAt(fd, *xref, size - *xref, table) || table.compare(0, 4, "xref") != 0) return std::nullopt;
  pos = 4;
  for (;;) {
    while (pos < table.size() && isSpace(table[pos])) ++pos;
    if (table.compare(pos, 7, "trailer") == 0) break;
    const auto first = numberAt(table, pos);
    const auto count = numberAt(table, pos);
    // A count larger than the table's size divided by 18 is rejected before the entry loop, so a
    // corrupt count cannot drive a huge loop. For example, a 3600-byte table admits at most 200
    // entries.
    if (!first || !count || *count > table.size() / 18) return std::nullopt;
    XrefSection section;
    section.first = *first;
    for (std::uint64_t i = 0; i < *count; ++i) {
      XrefEntry entry;
      const auto field = numberAt(table, pos);
      const auto generation = numberAt(table, pos);
      while (pos < table.size() && isSpace(table[pos])) ++pos;
      if (!field || !generation || pos >= table.size()) return std::nullopt;
      if (table[pos] != 'n' && table[pos] != 'f') return std::nullopt;
      entry.field = *field;
      entry.generation = static_cast<unsigned>(*generation);
      entry.used = table[pos] == 'n';
      ++pos;
      // Every object must lie before the table. The copy takes the last object's bytes up to
      // xrefOffset, so an object after the table would be lost.
      if (entry.used && entry.field >= layout.xrefOffset) return std::nullopt;
      section.entries.push_back(entry);
    }
    layout.sections.push_back(std::move(section));
  }
  const std::size_t end = table.find("startxref", pos);
  if (end == std::string::npos) return std::nullopt;
  // The trailer is kept as it stands, from "trailer" up to, but not including, "startxref". The
  // rewritten table keeps the same object numbers and counts, so its /Size stays right.
  layout.trailer = table.substr(pos, end - pos);
  return layout;
}

// The start of an object's dictionary, after "N G obj", or npos.
std::size_t dictionaryStart(std::string_view object) {
  // "obj" must fall within the first 32 bytes, that is, in the "N G obj" header. An "obj" found
  // later inside the body does not count.
  const std::size_t obj = object.find("obj");
  if (obj == std::string_view::npos || obj > 32) return std::string_view::npos;
  std::size_t pos = obj + 3;
  while (pos < object.size() && isSpace(object[pos])) ++pos;
  return object.compare(pos, 2, "<<") == 0 ? pos + 2 : std::string_view::npos;
}

// The key must be the dictionary's first entry, spelled exactly, and followed by a delimiter or
// the end. So "/Type /Font" does not match "/Type /FontDescriptor", because 'D' is not a
// delimiter.
bool dictionaryBeginsWith(std::string_view object, std::size_t dict, std::string_view key) {
  while (dict < object.size() && isSpace(object[dict])) ++dict;
  return object.compare(dict, key.size(), key) == 0 &&
         (dict + key.size() == object.size() || isDelimiter(object[dict + key.size()]));
}

// The name after key ("/FontName /"), as [start, end) in object, or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> nameAfter(std::string_view object,
                                                            std::size_t dict,
                                                            std::string_view key) {
  // The search stops at the first "stream", so bytes inside stream data are never taken for the
  // key. The range starts after the key's trailing '/' and runs to the next delimiter. For
  // example, "/FontName /ABCDEF+Foo" gives the range of "ABCDEF+Foo".
  const std::size_t stream = object.find("stream", dict);
  const std::size_t at = object.substr(0, stream).find(key, dict);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = at + key.size();
  while (end < object.size() && !isDelimiter(object[end])) ++end;
  return std::make_pair(at + key.size(), end);
}

// True for six capital letters, then '+', then at least one more character. "ABCDEF+X" passes;
// "ABCDE+XY" fails because position 6 is not '+'.
bool isSubsetTag(std::string_view name) {
  if (name.size() < 8 || name[6] != '+') return false;
  return std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The value of a hex digit in either case, or -1 for any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A text map's destination: exactly one code point in UTF-16 hex, or nullopt.
std::optional<char32_t> singleCodePoint(std::string_view hex) {
  std::vector<std::uint32_t> units;
  // Only 4 or 8 hex digits are accepted: one UTF-16 unit or a pair. Longer destinations, such as
  // ligatures of several characters, give nullopt and stay untouched.
  if (hex.size() % 4 != 0 || hex.empty() || hex.size() > 8) return std::nullopt;
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    std::uint32_t unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int v = hexValue(hex[i + k]);
      if (v < 0) return std::nullopt;
      unit = unit * 16 + static_cast<std::uint32_t>(v);
    }
    units.push_back(unit);
  }
  // A single unit must not be a surrogate. A pair must be a high surrogate followed by a low one:
  // D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000.
  if (units.size() == 1) return (units[0] >= 0xD800 && units[0] <= 0xDFFF) ? std::nullopt : std::optional<char32_t>(units[0]);
  if (units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
    return static_cast<char32_t>(0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00));
  return std::nullopt;
}

// Upper-case UTF-16 hex with four digits per unit. Code points of 0x10000 and above become a
// surrogate pair: 0x20628 gives D841 DE28.
std::string utf16Hex(char32_t c) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  const auto unit = [&](std::uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
  };
  if (c >= 0x10000) {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(static_cast<std::uint32_t>(c));
  }
  return out;
}

// The destination hex with radicals made ideographs; empty when nothing changes.
std::string tidiedDestination(std::string_view hex) {
  // For example, "2F2F" becomes "5DE5". A destination that is not a single code point, or not a
  // radical, gives an empty string, which the caller reads as no change.
  const auto c = singleCodePoint(hex);
  if (!c) return {};
  const char32_t ideograph = unifiedIdeographOf(*c);
  return ideograph == *c ? std::string() : utf16Hex(ideograph);
}

// Rewrites the destinations of a ToUnicode map; the sources (glyph numbers) stay.
std::string tidyTextMap(std::string_view map, bool& changed) {
  // Scans the CMap text and copies it through, changing only hex strings that are destinations. In
  // bfchar each entry is <source> <destination>. In bfrange each entry is <low> <high> followed by
  // either <first> or an array of destinations. changed is only ever set to true here, never
  // reset, so the caller must start it at false.
  enum class Section { None, Chars, Ranges } section = Section::None;
  std::string out;
  out.reserve(map.size());
  std::size_t pos = 0;
  int hexInEntry = 0;       // hex strings seen in the current entry
  bool inArray = false;
  std::uint64_t rangeLow = 0, rangeHigh = 0;
  // Used only for range bounds. A non-hex character counts as digit 0.
  const auto hexNumber = [](std::string_view hex) {
    std::uint64_t v = 0;
    for (char c : hex) v = v * 16 + static_cast<std::uint64_t>(std::max(0, hexValue(c)));
    return v;
  };
  while (pos < map.size()) {
    const char c = map[pos];
    if (c == '<') {
      const std::size_t end = map.find('>', pos);
      // An unterminated hex string is copied with the rest of the map unchanged.
      if (end == std::string_view::npos) {
        out.append(map.substr(pos));
        break;
      }
      const std::string_view hex = map.substr(pos + 1, end - pos - 1);
      std::string replacement;
      if (section == Section::Chars) {
        // The count is 0 for the source and 1 for the destination. "<0003> <2F2F>" therefore
        // becomes "<0003> <5DE5>".
        if (hexInEntry % 2 == 1) replacement = tidiedDestination(hex);
        ++hexInEntry;
      } else if (section == Section::Ranges) {
        if (inArray) {
          replacement = tidiedDestination(hex);
        } else if (hexInEntry == 0) {
          rangeLow = hexNumber(hex);
          hexInEntry = 1;
        } else if (hexInEntry == 1) {
          rangeHigh = hexNumber(hex);
          hexInEntry = 2;
        } else {
          // <low> <high> <first>: the destinations count up from first; any radical among
          // them turns the range into its list of destinations.
          hexInEntry = 0;
          const auto first = singleCodePoint(hex);
          // A range is expanded only when its high bound is at least its low bound and it spans at
          // most 65536 codes, which bounds the list. For example, "<0010> <0012> <2F2E>" becomes
          // "<0010> <0012> [<5DDB> <5DE5> <5DF1>]". Only <first> is replaced; the bounds were
          // already copied.
          if (first && rangeHigh >= rangeLow && rangeHigh - rangeLow < 0x10000) {
            bool any = false;
            std::string list = "[";
            for (std::uint64_t i = 0; i <= rangeHigh - rangeLow; ++i) {
              const char32_t code = *first + static_cast<char32_t>(i);
              const char32_t ideograph = unifiedIdeographOf(code);
              any = any || ideograph != code;
              list += (i ? " <" : "<") + utf16Hex(ideograph) + ">";
            }
            if (any) {
              out += list + "]";
              changed = true;
              pos = end + 1;
              continue;
            }
          }
        }
      }
      if (!replacement.empty()) {
        out += '<' + replacement + '>';
        changed = true;
      } else {
        out.append(map.substr(pos, end - pos + 1));
      }
      pos = end + 1;
      continue;
    }
    // Brackets only mark array state; they are still copied by the single-character path below.
    if (section == Section::Ranges && c == '[') inArray = true;
    if (section == Section::Ranges && c == ']') {
      inArray = false;
      hexInEntry = 0;
    }
    // A word is a run of non-delimiters, or a name with its leading '/'. Section keywords switch
    // the mode, and the begin keywords reset the per-entry counters.
    if (!isDelimiter(c) || c == '/') {
      std::size_t end = pos + 1;
      while (end < map.size() && !isDelimiter(map[end])) ++end;
      const std::string_view word = map.substr(pos, end - pos);
      if (word == "beginbfchar") section = Section::Chars;
      else if (word == "beginbfrange") section = Section::Ranges;
      else if (word == "endbfchar" || word == "endbfrange") section = Section::None;
      if (word == "beginbfchar" || word == "beginbfrange") {
        hexInEntry = 0;
        inArray = false;
      }
      out.append(word);
      pos = end;
      continue;
    }
    out += c;
    ++pos;
  }
  return out;
}

// The object with its fonts tagged and its text map tidied; empty when it stays as it is.
std::string tidyObject(std::string_view object, std::map<std::string, std::string>& tags) {
  // Handles three kinds of object. A font descriptor is only read, to record its tag. A font
  // dictionary gets the tag inserted before its BaseFont name. An uncompressed ToUnicode stream
  // gets its destinations tidied. tags maps an untagged font name to its seven-character tag.
  const std::size_t dict = dictionaryStart(object);
  if (dict == std::string_view::npos) return {};
  if (dictionaryBeginsWith(object, dict, "/Type /FontDescriptor")) {
    if (const auto name = nameAfter(object, dict, "/FontName /")) {
      const std::string_view value = object.substr(name->first, name->second - name->first);
      // For example, "/FontName /ABCDEF+Noto-Regular" stores tags["Noto-Regular"] = "ABCDEF+". A
      // later descriptor with the same name replaces the stored tag.
      if (isSubsetTag(value)) tags[std::string(value.substr(7))] = std::string(value.substr(0, 7));
    }
    return {};
  }
  // The font's name is looked up as it stands. A name that already carries a tag finds no key and
  // stays as it is.
  if (dictionaryBeginsWith(object, dict, "/Type /Font")) {
    const auto name = nameAfter(object, dict, "/BaseFont /");
    if (!name) return {};
    const std::string value(object.substr(name->first, name->second - name->first));
    const auto tag = tags.find(value);
    if (tag == tags.end()) return {};
    // The tag goes in right before the name, so the object grows by seven bytes. The new table
    // takes its offsets from the writer, so this shift is accounted for.
    std::string out(object.substr(0, name->first));
    out += tag->second;
    out.append(object.substr(name->first));
    return out;
  }
  // A text map: "<< /Length N >> stream" holding a CMap, written uncompressed.
  std::size_t lengthKey = object.find("/Length", dict);
  const std::size_t streamKey = object.find("stream", dict);
  // A map whose dictionary names a /Filter is compressed and is skipped, as is any object without
  // /Length before "stream".
  if (lengthKey == std::string_view::npos || streamKey == std::string_view::npos ||
      lengthKey > streamKey || object.substr(dict, streamKey - dict).find("/Filter") != std::string_view::npos)
    return {};
  // 7 is the length of "/Length". lengthStart points at the space before the number, so the
  // rewrite below replaces that space as well.
  std::size_t pos = lengthKey + 7;
  const std::size_t lengthStart = pos;
  const auto length = numberAt(object, pos);
  if (!length) return {};
  const std::size_t lengthEnd = pos;
  // 6 is the length of "stream". The optional CR and the LF after the keyword are skipped to reach
  // the first data byte.
  std::size_t data = streamKey + 6;
  if (data < object.size() && object[data] == '\r') ++data;
  if (data < object.size() && object[data] == '\n') ++data;
  // The stated length must fit inside the object's bytes; otherwise the object is left alone.
  if (data + *length > object.size()) return {};
  const std::string_view map = object.substr(data, *length);
  // The map must start with "/CIDInit" within its first 16 bytes. find returns npos when it is
  // absent, which is also greater than 16, so a missing "/CIDInit" rejects the map too.
  if (map.find("/CIDInit") > 16 || map.find("beginbf") == std::string_view::npos) return {};
  bool changed = false;
  const std::string tidied = tidyTextMap(map, changed);
  if (!changed) return {};
  // The object is rebuilt from four parts: the dictionary up to "/Length", the new length, the
  // rest through the stream's line end, and the tidied data. Everything after the old data, such
  // as endstream and endobj, follows unchanged.
  std::string out(object.substr(0, lengthStart));
  out += ' ' + std::to_string(tidied.size());
  out.append(object.substr(lengthEnd, data - lengthEnd));
  out += tidied;
  out.append(object.substr(data + *length));
  return out;
}

}  // namespace

// A binary search by radical, which requires kEquivalents to stay sorted by its first column. A
// code point that is absent, such as 0x2E9A or any Latin letter, is returned as it is. 0x2F2F
// gives 0x5DE5.
char32_t unifiedIdeographOf(char32_t c) {
  const auto* end = std::end(kEquivalents);
  const auto* it = std::lower_bound(std::begin(kEquivalents), end, c,
                                    [](const Equivalent& e, char32_t v) { return e.radical < v; });
  return (it != end && it->radical == c) ? it->ideograph : c;
}

// Returns NotRecognised before the target is opened, so the target is left untouched in that case.
// Once writing has started, any failure removes the partial target.
PdfTidy tidyPdfFonts(const std::string& source, const std::string& target, std::string& reason) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return PdfTidy::Failed;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // An lseek error (-1) and an empty file both fail this test.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0) return PdfTidy::NotRecognised;
  const auto layout = readLayout(fd, static_cast<std::uint64_t>(size));
  if (!layout) return PdfTidy::NotRecognised;

  // Objects in the order they stand in the file; each ends where the next begins.
  std::vector<std::pair<std::uint64_t, XrefEntry*>> order;
  // The sections are copied so their entries can take the new offsets. order points into these
  // vectors, which must not be resized after this point.
  std::vector<XrefSection> sections = layout->sections;
  for (auto& section : sections)
    for (auto& entry : section.entries)
      if (entry.used) order.emplace_back(entry.field, &entry);
  // Each object's span runs from its offset to the next object's offset, or to the table for the
  // last one, so bytes between objects travel with the object before them. Two entries with the
  // same offset both map to one new offset, because the first of them gets an empty span.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  CheckedWriter out(target);
  // Closes the writer, deletes the partial target and hands back Failed with the given reason.
  const auto failed = [&](const std::string& why) {
    reason = why;
    out.finish();
    ::unlink(target.c_str());
    return PdfTidy::Failed;
  };
  std::string piece;
  // Moves bytes [from, to) in pieces of at most 1 MiB. Only a read failure gives false. A write
  // failure stops the loop quietly and is reported later by finish().
  const auto copy = [&](std::uint64_t from, std::uint64_t to) {
    while (from < to && !out.failed()) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kCopyPiece));
      if (!readAt(fd, from, n, piece)) return false;
      out.write(piece);
      from += n;
    }
    return true;
  };

  std::map<std::string, std::string> tags;
  // The header and anything before the first object are copied unchanged. With no used objects,
  // this copies everything up to the table.
  const std::uint64_t firstObject = order.empty() ? layout->xrefOffset : order.front().first;
  if (!copy(0, firstObject)) return failed("cannot read " + source);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint64_t begin = order[i].first;
    const std::uint64_t end = i + 1 < order.size() ? order[i + 1].first : layout->xrefOffset;
    // The new offset is taken before the object's bytes are written.
    order[i].second->field = out.position();
    // An object larger than 16 MiB is streamed without being parsed, so it is never tidied.
    if (end - begin > kLargestReadObject) {
      if (!copy(begin, end)) return failed("cannot read " + source);
      continue;
    }
    if (!readAt(fd, begin, static_cast<std::size_t>(end - begin), piece))
      return failed("cannot read " + source);
    const std::string tidied = tidyObject(piece, tags);
    out.write(tidied.empty() ? std::string_view(piece) : std::string_view(tidied));
  }

  // The table keeps the source's subsections, counts and generations. Free entries keep their
  // next-free numbers, and only the offsets of used entries change.
  const std::uint64_t xref = out.position();
  std::string table = "xref\n";
  char line[32];
  for (const auto& section : sections) {
    table += std::to_string(section.first) + ' ' + std::to_string(section.entries.size()) + '\n';
    for (const auto& entry : section.entries) {
      // Each line is 20 bytes: a ten-digit offset, a five-digit generation, 'n' or 'f', then a
      // space and LF.
      std::snprintf(line, sizeof line, "%010llu %05u %c \n",
                    static_cast<unsigned long long>(entry.field), entry.generation,
                    entry.used ? 'n' : 'f');
      table += line;
    }
  }
  table += layout->trailer;
  table += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  out.write(table);
  // Write, sync and close failures all surface here. failed() calls finish() a second time, which
  // only returns the stored result.
  if (!out.finish()) return failed(out.reason());
  return PdfTidy::Tidied;
}

}  // namespace corvane
