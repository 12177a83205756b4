#include "exchange/spreadsheet_reader.h"

#include <expat.h>
#include <fcntl.h>
#include <freexl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "common/child_call.h"
#include "common/gbk.h"
#include "common/name_text.h"
#include "exchange/table_writer.h"

namespace corvane {

using namespace sheet_limits;

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string extensionOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lower(path.substr(dot + 1));
}

std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A cell's text as it arrives can be longer than the text it stands for (an escape is
// seven bytes for one character, a character up to four bytes): beyond this many bytes no
// text stays within the limit, and reading further is pointless.
constexpr std::size_t kMaxCellBytes = 7 * kMaxCellCharacters;

// Bytes read from a file or a part of the package at a time.
constexpr std::size_t kChunk = 65536;

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

std::string timeText(double serial) {
  double fraction = serial - std::floor(serial);
  long seconds = std::lround(fraction * 86400.0) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

// A failure that ends the reading, carried out of the parsers' callbacks.
struct Refusal {
  SheetStatus status = SheetStatus::Read;
  std::uint64_t number = 0;
  bool set() const { return status != SheetStatus::Read; }
  void operator()(SheetStatus s, std::uint64_t n = 0) {
    if (set()) return;
    status = s;
    number = n;
  }
  SheetResult result() const { return {status, number}; }
};

// The cells of the row being read, handed on when the row ends.
class RowBuilder {
 public:
  RowBuilder(const SheetRowHandler& onRow, Refusal& refusal) : onRow_(onRow), refusal_(refusal) {}

  void begin(int number) {
    row_.number = number;
    row_.cells.clear();
  }
  int number() const { return row_.number; }
  // False when the text is too long for a cell (the reading is refused then).
  bool add(int column, std::string text) {
    if (text.empty()) return true;
    if (characterCount(text) > kMaxCellCharacters) {
      refusal_(SheetStatus::CellTooLong, static_cast<std::uint64_t>(row_.number));
      return false;
    }
    row_.cells.push_back({column, std::move(text)});
    return true;
  }
  // False when the handler stopped the reading.
  bool end() {
    if (row_.cells.empty()) return true;
    // A cell stored twice keeps its later value, as a spreadsheet program shows it.
    std::stable_sort(row_.cells.begin(), row_.cells.end(),
                     [](const SheetCell& a, const SheetCell& b) { return a.column < b.column; });
    auto& cells = row_.cells;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i + 1 < cells.size() && cells[i + 1].column == cells[i].column) continue;
      if (kept != i) cells[kept] = std::move(cells[i]);
      ++kept;
    }
    cells.resize(kept);
    const bool go = !onRow_ || onRow_(row_);
    row_.cells.clear();
    if (!go) refusal_(SheetStatus::Stopped);
    return go;
  }

 private:
  const SheetRowHandler& onRow_;
  Refusal& refusal_;
  SheetRow row_;
};

// ---------------------------------------------------------------------------------------
// The zipped XML workbook

class ZipArchive {
 public:
  // Takes the open file over.
  explicit ZipArchive(int fd) {
    int error = 0;
    zip_ = zip_fdopen(fd, ZIP_RDONLY, &error);
    if (!zip_) ::close(fd);
  }
  ~ZipArchive() {
    if (zip_) zip_discard(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  bool isOpen() const { return zip_ != nullptr; }
  bool has(const std::string& name) const {
    return zip_ && zip_name_locate(zip_, name.c_str(), 0) >= 0;
  }

  // Hands the entry on in pieces as it is inflated: Read, or why not. Read as it comes,
  // never sized by what the archive declares (a damaged or hostile one declares gigabytes),
  // and refused beyond `limit` bytes.
  template <typename Piece>
  SheetStatus stream(const std::string& name, std::uint64_t limit, Piece piece) const {
    if (!zip_) return SheetStatus::Damaged;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return SheetStatus::Damaged;
    if (st.size > limit) return SheetStatus::TooLarge;
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) {
      const int code = zip_error_code_zip(zip_get_error(zip_));
      return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP
                 ? SheetStatus::Encrypted
                 : SheetStatus::Damaged;
    }
    std::vector<char> buf(kChunk);
    std::uint64_t done = 0;
    SheetStatus status = SheetStatus::Read;
    for (;;) {
      const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
      if (n == 0) break;
      if (n < 0 || done + static_cast<std::uint64_t>(n) > st.size) {
        status = SheetStatus::Damaged;
        break;
      }
      done += static_cast<std::uint64_t>(n);
      status = piece(buf.data(), static_cast<std::size_t>(n), done, st.size);
      if (status != SheetStatus::Read) break;
    }
    zip_fclose(f);
    if (status == SheetStatus::Read && done != st.size) status = SheetStatus::Damaged;
    return status;
  }

  // The whole entry, for the small parts.
  SheetStatus read(const std::string& name, std::uint64_t limit, std::string& out) const {
    out.clear();
    return stream(name, limit, [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
      out.append(data, n);
      return SheetStatus::Read;
    });
  }

 private:
  zip_t* zip_ = nullptr;
};

// The workbook's small parts (workbook, relationships, styles) are read whole; none of a
// real workbook comes near this.
constexpr std::uint64_t kMaxSmallPartBytes = std::uint64_t{32} << 20;
// The shared strings are kept for the whole sheet; the sheet part itself only streams.
constexpr std::uint64_t kMaxStringsPartBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxStringsBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxSheetPartBytes = std::uint64_t{16} << 30;
// A single tag or comment the XML parser has to hold whole; a real workbook's are short.
constexpr int kMaxPendingXmlBytes = 16 << 20;

// Element names without a namespace prefix ("x:sheetData" is "sheetData").
std::string_view localName(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
  return {};
}

template <typename F>
void forChildren(const pugi::xml_node& n, std::string_view name, F f) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c.name()) == name) f(c);
}

// An attribute by its name without a prefix ("r:id" is "id").
pugi::xml_attribute attribute(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_attribute a : n.attributes())
    if (localName(a.name()) == name) return a;
  return {};
}

SheetStatus parseSmallPart(const ZipArchive& zip, const std::string& name, pugi::xml_document& doc) {
  std::string bytes;
  const SheetStatus read = zip.read(name, kMaxSmallPartBytes, bytes);
  if (read != SheetStatus::Read) return read;
  return doc.load_buffer(bytes.data(), bytes.size()) ? SheetStatus::Read : SheetStatus::Damaged;
}

// One streaming XML parse (expat): the elements' local names and their character data.
class XmlStream {
 public:
  XmlStream() : parser_(XML_ParserCreate(nullptr)) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlStream::onStart, &XmlStream::onEnd);
    XML_SetCharacterDataHandler(parser_, &XmlStream::onText);
    XML_SetStartDoctypeDeclHandler(parser_, &XmlStream::onDoctype);
  }
  virtual ~XmlStream() { XML_ParserFree(parser_); }
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Read while the part parses and nothing refused it.
  SheetStatus feed(const char* data, std::size_t n, bool final, Refusal& refusal) {
    if (!parser_) return SheetStatus::Damaged;
    const XML_Status s = XML_Parse(parser_, data, static_cast<int>(n), final ? XML_TRUE : XML_FALSE);
    if (refusal.set()) return refusal.status;
    if (s != XML_STATUS_OK) return SheetStatus::Damaged;
    int offset = 0, held = 0;
    XML_GetInputContext(parser_, &offset, &held);
    if (held > kMaxPendingXmlBytes) return SheetStatus::TooLarge;
    return SheetStatus::Read;
  }

 protected:
  virtual void start(std::string_view name, const XML_Char** attributes) = 0;
  virtual void end() = 0;
  virtual void text(const char* s, int n) = 0;
  void stop() {
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  static std::string_view attributeOf(const XML_Char** attributes, std::string_view name) {
    for (int i = 0; attributes[i]; i += 2)
      if (localName(attributes[i]) == name) return attributes[i + 1];
    return {};
  }

 private:
  // Once stopped, the parser may still finish the element at hand: nothing more is taken.
  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!stream->stopped_) stream->start(localName(name), attributes);
  }
  static void XMLCALL onEnd(void* self, const XML_Char*) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!stream->stopped_) stream->end();
  }
  static void XMLCALL onText(void* self, const XML_Char* s, int n) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!stream->stopped_) stream->text(s, n);
  }
  static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmlStream*>(self)->stop();
  }

  XML_Parser parser_;
  bool stopped_ = false;
};

// Where an element stands in a string item (<si> or <is>): its text, the runs' texts;
// phonetic hints (<rPh>) and everything else are left out.
enum class Node { Other, Root, Data, Row, Cell, Value, Item, Run, Text };

// Too deep for any workbook part: refused rather than followed.
constexpr std::size_t kMaxDepth = 256;

// The shared strings, all in one buffer (a workbook has as many as it has distinct texts).
class SharedStrings : public XmlStream {
 public:
  explicit SharedStrings(Refusal& refusal) : refusal_(refusal) {}
  std::size_t size() const { return ends_.size(); }
  std::string_view at(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(texts_).substr(begin, ends_[i] - begin);
  }

 protected:
  void start(std::string_view name, const XML_Char**) override {
    const Node parent = nodes_.empty() ? Node::Other : nodes_.back();
    Node node = Node::Other;
    if (nodes_.empty()) node = Node::Root;
    else if (parent == Node::Root && name == "si") node = Node::Item, item_.clear();
    else if (parent == Node::Item && name == "r") node = Node::Run;
    else if ((parent == Node::Item || parent == Node::Run) && name == "t") node = Node::Text;
    nodes_.push_back(node);
    if (nodes_.size() > kMaxDepth) {
      refusal_(SheetStatus::Damaged);
      stop();
    }
  }
  void end() override {
    const Node node = nodes_.back();
    nodes_.pop_back();
    if (node != Node::Item) return;
    const std::string text = decodeSheetEscapes(item_);
    if (characterCount(text) > kMaxCellCharacters) return refuse(SheetStatus::CellTooLong);
    if (texts_.size() + text.size() > kMaxStringsBytes) return refuse(SheetStatus::TooLarge);
    texts_ += text;
    ends_.push_back(texts_.size());
  }
  void text(const char* s, int n) override {
    if (nodes_.empty() || nodes_.back() != Node::Text) return;
    if (item_.size() + static_cast<std::size_t>(n) > kMaxCellBytes) return refuse(SheetStatus::CellTooLong);
    item_.append(s, static_cast<std::size_t>(n));
  }

 private:
  void refuse(SheetStatus status) {
    refusal_(status);
    stop();
  }
  Refusal& refusal_;
  std::vector<Node> nodes_;
  std::string item_;
  std::string texts_;
  std::vector<std::size_t> ends_;
};

enum class FormatKind { Number, Date, Time };

// Which number formats show dates: the built-in ones and, for custom formats, a day,
// month or year code outside quoted text, escapes and bracketed sections.
FormatKind builtinFormatKind(int id) {
  static const std::set<int> dates = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36,
                                      50, 51, 52, 53, 54, 57, 58};
  static const std::set<int> times = {18, 19, 20, 21, 32, 33, 34, 35, 45, 46, 47, 55, 56};
  if (dates.count(id)) return FormatKind::Date;
  if (times.count(id)) return FormatKind::Time;
  return FormatKind::Number;
}

FormatKind customFormatKind(std::string_view code) {
  bool date = false, time = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const auto end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const auto end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string inner = lower(std::string(code.substr(i + 1, end - i - 1)));
      // Elapsed hours, minutes, seconds.
      if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')) time = true;
      i = end;
    } else if (c == ';') {
      break;  // the first section decides
    } else {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'y' || l == 'd' || l == 'e') date = true;
      else if (l == 'h' || l == 's') time = true;
      else if (l == 'm') date = date || !time;
    }
  }
  if (date) return FormatKind::Date;
  if (time) return FormatKind::Time;
  return FormatKind::Number;
}

std::string numberCellText(double value, FormatKind kind, bool date1904) {
  switch (kind) {
    case FormatKind::Date: return spreadsheetDateText(value, date1904);
    case FormatKind::Time: return timeText(value);
    case FormatKind::Number: break;
  }
  return spreadsheetNumberText(value);
}

std::optional<double> parseDouble(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  const std::string copy(s);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}


// A row number as stored ("2000000000"): nullopt when it is no number; numbers too large
// for any counter stop growing, so they still read as out of range.
std::optional<std::uint64_t> storedNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(c - '0'), 1'000'000'000'000ull);
  }
  return v;
}

// A cell address as stored: its column and row, each 0 when the address gives none.
struct StoredAddress {
  std::uint64_t column = 0;
  std::uint64_t row = 0;
};
StoredAddress storedAddress(std::string_view a) {
  StoredAddress out;
  std::size_t i = 0;
  std::uint64_t column = 0;
  for (; i < a.size() && std::isalpha(static_cast<unsigned char>(a[i])); ++i)
    column = std::min<std::uint64_t>(
        column * 26 + static_cast<std::uint64_t>(std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1),
        1'000'000'000'000ull);
  const auto row = storedNumber(a.substr(i));
  if (i == 0 || !row) return out;
  return {column, *row};
}

// The first sheet's <sheetData>, streamed: each row handed on as it ends.
class SheetXml : public XmlStream {
 public:
  SheetXml(const SharedStrings& shared, const std::vector<FormatKind>& styleKinds, bool date1904,
           RowBuilder& row, Refusal& refusal)
      : shared_(shared), styleKinds_(styleKinds), date1904_(date1904), row_(row), refusal_(refusal) {}

 protected:
  void start(std::string_view name, const XML_Char** attributes) override {
    const Node parent = nodes_.empty() ? Node::Other : nodes_.back();
    Node node = Node::Other;
    if (nodes_.empty()) node = Node::Root;
    else if (parent == Node::Root && name == "sheetData") node = Node::Data;
    else if (parent == Node::Data && name == "row") node = Node::Row;
    else if (parent == Node::Row && name == "c") node = Node::Cell;
    else if (parent == Node::Cell && name == "v") node = Node::Value;
    else if (parent == Node::Cell && name == "is") node = Node::Item;
    else if (parent == Node::Item && name == "r") node = Node::Run;
    else if ((parent == Node::Item || parent == Node::Run) && name == "t") node = Node::Text;
    nodes_.push_back(node);
    if (nodes_.size() > kMaxDepth) return refuse(SheetStatus::Damaged);
    if (node == Node::Row) startRow(attributeOf(attributes, "r"));
    else if (node == Node::Cell) startCell(attributes);
  }

  void end() override {
    const Node node = nodes_.back();
    nodes_.pop_back();
    if (node == Node::Cell) endCell();
    else if (node == Node::Row && !row_.end()) stop();
  }

  void text(const char* s, int n) override {
    if (nodes_.empty()) return;
    std::string* into = nodes_.back() == Node::Value ? &value_
                        : nodes_.back() == Node::Text ? &inline_
                                                      : nullptr;
    if (!into) return;
    if (into->size() + static_cast<std::size_t>(n) > kMaxCellBytes)
      return refuse(SheetStatus::CellTooLong, static_cast<std::uint64_t>(row_.number()));
    into->append(s, static_cast<std::size_t>(n));
  }

 private:
  void refuse(SheetStatus status, std::uint64_t number = 0) {
    refusal_(status, number);
    stop();
  }

  void startRow(std::string_view r) {
    if (++rows_ > static_cast<std::uint64_t>(kMaxRows)) return refuse(SheetStatus::TooManyRows);
    // Without a number a row follows the one before it.
    const std::uint64_t number = storedNumber(r).value_or(static_cast<std::uint64_t>(row_.number()) + 1);
    if (number == 0 || number > static_cast<std::uint64_t>(kMaxRows))
      return refuse(SheetStatus::RowOutOfRange, number);
    row_.begin(static_cast<int>(number));
    column_ = 0;
  }

  void startCell(const XML_Char** attributes) {
    const StoredAddress address = storedAddress(attributeOf(attributes, "r"));
    if (address.row != 0 && address.row > static_cast<std::uint64_t>(kMaxRows))
      return refuse(SheetStatus::RowOutOfRange, address.row);
    // Without an address a cell follows the one before it.
    const std::uint64_t column = address.column ? address.column : static_cast<std::uint64_t>(column_) + 1;
    if (column > static_cast<std::uint64_t>(kMaxColumns))
      return refuse(SheetStatus::ColumnOutOfRange, column);
    column_ = static_cast<int>(column);
    type_ = attributeOf(attributes, "t");
    const auto style = storedNumber(attributeOf(attributes, "s"));
    style_ = style ? static_cast<std::size_t>(*style) : 0;
    value_.clear();
    inline_.clear();
  }

  void endCell() {
    std::string text;
    if (type_ == "s") {
      const auto index = storedNumber(value_);
      if (index && *index < shared_.size()) text = shared_.at(static_cast<std::size_t>(*index));
    } else if (type_ == "inlineStr") {
      text = decodeSheetEscapes(inline_);
    } else if (type_ == "str") {
      text = decodeSheetEscapes(value_);
    } else if (type_ == "e") {
      text = value_;
    } else if (type_ == "b") {
      text = value_.empty() ? "" : (value_ == "0" ? "FALSE" : "TRUE");
    } else if (type_ == "d") {
      text = value_.substr(0, 10);
    } else if (!value_.empty()) {
      const FormatKind kind = style_ < styleKinds_.size() ? styleKinds_[style_] : FormatKind::Number;
      const auto number = parseDouble(value_);
      text = number ? numberCellText(*number, kind, date1904_) : value_;
    }
    if (!row_.add(column_, std::move(text))) stop();
  }

  const SharedStrings& shared_;
  const std::vector<FormatKind>& styleKinds_;
  const bool date1904_;
  RowBuilder& row_;
  Refusal& refusal_;
  std::vector<Node> nodes_;
  std::uint64_t rows_ = 0;
  int column_ = 0;
  std::string type_;
  std::size_t style_ = 0;
  std::string value_;
  std::string inline_;
};

SheetStatus readXlsx(int fd, const SheetRowHandler& onRow, const SheetProgress& progress,
                     Refusal& refusal) {
  ZipArchive zip(fd);
  if (!zip.isOpen()) return SheetStatus::Damaged;

  pugi::xml_document workbook;
  if (const SheetStatus s = parseSmallPart(zip, "xl/workbook.xml", workbook); s != SheetStatus::Read)
    return s;
  const pugi::xml_node wb = workbook.document_element();
  bool date1904 = false;
  if (pugi::xml_node pr = child(wb, "workbookPr")) {
    const std::string v = lower(attribute(pr, "date1904").value());
    date1904 = v == "1" || v == "true";
  }
  // The first sheet of the workbook, through its relationship.
  std::string sheetPath = "xl/worksheets/sheet1.xml";
  const pugi::xml_node firstSheet = child(child(wb, "sheets"), "sheet");
  if (!firstSheet) return SheetStatus::Damaged;
  const std::string relId = attribute(firstSheet, "id").value();
  pugi::xml_document rels;
  if (!relId.empty() &&
      parseSmallPart(zip, "xl/_rels/workbook.xml.rels", rels) == SheetStatus::Read) {
    forChildren(rels.document_element(), "Relationship", [&](const pugi::xml_node& r) {
      if (relId != r.attribute("Id").value()) return;
      std::string target = r.attribute("Target").value();
      if (target.empty()) return;
      sheetPath = target[0] == '/' ? target.substr(1) : "xl/" + target;
    });
  }

  SharedStrings shared(refusal);
  if (zip.has("xl/sharedStrings.xml")) {
    const SheetStatus s = zip.stream(
        "xl/sharedStrings.xml", kMaxStringsPartBytes,
        [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
          return shared.feed(data, n, false, refusal);
        });
    if (s != SheetStatus::Read) return s;
    if (const SheetStatus end = shared.feed(nullptr, 0, true, refusal); end != SheetStatus::Read)
      return end;
  }

  // Number format of each cell style.
  std::vector<FormatKind> styleKinds;
  if (zip.has("xl/styles.xml")) {
    pugi::xml_document styles;
    // Without its styles a date would read as a bare number: a damaged part refuses the file.
    if (const SheetStatus s = parseSmallPart(zip, "xl/styles.xml", styles); s != SheetStatus::Read)
      return s;
    const pugi::xml_node ss = styles.document_element();
    std::map<int, FormatKind> custom;
    forChildren(child(ss, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
      custom[f.attribute("numFmtId").as_int()] = customFormatKind(f.attribute("formatCode").value());
    });
    forChildren(child(ss, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
      const int id = xf.attribute("numFmtId").as_int();
      auto it = custom.find(id);
      styleKinds.push_back(it != custom.end() ? it->second : builtinFormatKind(id));
    });
  }

  RowBuilder row(onRow, refusal);
  SheetXml sheet(shared, styleKinds, date1904, row, refusal);
  const SheetStatus s = zip.stream(
      sheetPath, kMaxSheetPartBytes,
      [&](const char* data, std::size_t n, std::uint64_t done, std::uint64_t total) {
        const SheetStatus fed = sheet.feed(data, n, false, refusal);
        if (fed == SheetStatus::Read && progress && !progress(done, total)) return SheetStatus::Stopped;
        return fed;
      });
  if (s != SheetStatus::Read) return s;
  return sheet.feed(nullptr, 0, true, refusal);
}

// ---------------------------------------------------------------------------------------
// Comma-separated text

// Reads the whole file once in pieces: is it UTF-8 (and has it a byte-order mark), and is
// it text at all (text holds no NUL byte).
enum class CsvEncoding { Utf8, Utf8Bom, Gbk, NotText, Unreadable };

CsvEncoding csvEncoding(int fd) {
  std::vector<char> buf(kChunk);
  std::string carry;  // the start of a character cut at the end of a piece
  bool utf8 = true, first = true, bom = false;
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
    if (n < 0) return CsvEncoding::Unreadable;
    if (n == 0) break;
    at += n;
    std::string_view piece(buf.data(), static_cast<std::size_t>(n));
    if (piece.find('\0') != std::string_view::npos) return CsvEncoding::NotText;
    if (first) {
      first = false;
      bom = piece.substr(0, 3) == "\xEF\xBB\xBF";
    }
    if (!utf8 || bom) continue;
    std::string text = carry + std::string(piece);
    // Keep back a character that may continue in the next piece.
    std::size_t cut = text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
      const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
      if ((c & 0xC0) == 0x80) continue;
      if (c >= 0xC0) cut = text.size() - back;
      break;
    }
    carry = text.substr(cut);
    utf8 = isValidUtf8(std::string_view(text).substr(0, cut));
  }
  if (bom) return CsvEncoding::Utf8Bom;
  return utf8 && isValidUtf8(carry) ? CsvEncoding::Utf8 : CsvEncoding::Gbk;
}

SheetStatus readCsv(int fd, const SheetRowHandler& onRow, const SheetProgress& progress,
                    Refusal& refusal) {
  const CsvEncoding encoding = csvEncoding(fd);
  if (encoding == CsvEncoding::Unreadable) return SheetStatus::Unreadable;
  if (encoding == CsvEncoding::NotText) return SheetStatus::NotASpreadsheet;
  struct stat st {};
  ::fstat(fd, &st);
  const std::uint64_t total = static_cast<std::uint64_t>(st.st_size);

  RowBuilder row(onRow, refusal);
  std::uint64_t rowNumber = 1;
  int column = 1;
  std::string field;
  // Inside quotes a quote either ends them or, doubled, stands for one quote: which of
  // the two shows only at the next byte, which may come with the next piece.
  enum class Quote { None, Open, Seen } quote = Quote::None;
  bool lineHasContent = false, afterCr = false;
  row.begin(1);
  // Delimiters are ASCII, and no GBK byte pair holds an ASCII byte: GBK fields are cut
  // from the bytes as they are and decoded one by one.
  const auto endField = [&] {
    if (!field.empty()) {
      if (rowNumber > static_cast<std::uint64_t>(kMaxRows)) {
        refusal(SheetStatus::TooManyRows);
        return false;
      }
      if (column > kMaxColumns) {
        refusal(SheetStatus::ColumnOutOfRange, static_cast<std::uint64_t>(column));
        return false;
      }
      std::string text = encoding == CsvEncoding::Gbk ? gbk::fromGbk(field) : std::move(field);
      if (!row.add(column, csvCellText(text))) return false;
    }
    field.clear();
    ++column;
    return true;
  };
  const auto endLine = [&] {
    if (!endField() || !row.end()) return false;
    ++rowNumber;
    row.begin(static_cast<int>(std::min<std::uint64_t>(rowNumber, static_cast<std::uint64_t>(kMaxRows))));
    column = 1;
    lineHasContent = false;
    return true;
  };

  std::vector<char> buf(kChunk);
  off_t at = encoding == CsvEncoding::Utf8Bom ? 3 : 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
    if (n < 0) return SheetStatus::Unreadable;
    if (n == 0) break;
    at += n;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buf[static_cast<std::size_t>(i)];
      if (quote == Quote::Seen) {
        quote = c == '"' ? Quote::Open : Quote::None;
        if (quote == Quote::Open) {
          field += '"';
          continue;
        }
      }
      if (quote == Quote::Open) {
        if (c == '"') quote = Quote::Seen;
        else field += c;
      } else if (afterCr && c == '\n') {
        // The LF of a CR LF pair.
        afterCr = false;
        continue;
      } else if (c == '"' && field.empty()) {
        quote = Quote::Open;
        lineHasContent = true;
      } else if (c == ',') {
        if (!endField()) return refusal.status;
        lineHasContent = true;
      } else if (c == '\r' || c == '\n') {
        if (!endLine()) return refusal.status;
      } else {
        field += c;
        lineHasContent = true;
      }
      afterCr = quote == Quote::None && c == '\r';
      if (field.size() > kMaxCellBytes) {
        refusal(SheetStatus::CellTooLong, rowNumber);
        return refusal.status;
      }
    }
    if (progress && !progress(static_cast<std::uint64_t>(at), total)) return SheetStatus::Stopped;
  }
  if (lineHasContent || !field.empty()) {
    if (!endField() || !row.end()) return refusal.status;
  }
  return SheetStatus::Read;
}

// ---------------------------------------------------------------------------------------
// The binary workbook

void appendNumber(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool takeNumber(std::string_view& in, std::uint32_t& v) {
  if (in.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}

// The .xls reading proper, run in a child process: the worksheet's non-empty cells as
// (row, column, length, text) records, row by row. Encrypted: "E" and nothing else.
bool readXlsCells(const std::string& path, std::string& out) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return false;
  }
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{handle};
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK) return false;
  if (info == FREEXL_BIFF_OBFUSCATED) {
    out = "E";
    return true;
  }
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) return false;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return false;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return false;
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = spreadsheetNumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
          text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          text = v.value.text_value ? std::string(v.value.text_value).substr(0, 10) : "";
          break;
        default: break;
      }
      if (text.empty()) continue;
      appendNumber(out, r + 1);
      appendNumber(out, c + 1u);
      appendNumber(out, static_cast<std::uint32_t>(text.size()));
      out += text;
    }
  }
  return true;
}

SheetStatus readXls(const std::string& path, const SheetRowHandler& onRow,
                    const SheetProgress& progress, Refusal& refusal) {
  // The .xls library reads past its buffers on some damaged workbooks; in a child process
  // such a file costs a refusal, not the open project. A sheet of this format holds at
  // most 65,536 rows of 256 cells, so its cells come back whole.
  const std::optional<std::string> cells =
      runInChild([&](std::string& out) { return readXlsCells(path, out); }, 60);
  if (!cells) return SheetStatus::Damaged;
  if (*cells == "E") return SheetStatus::Encrypted;
  RowBuilder row(onRow, refusal);
  std::string_view in = *cells;
  std::uint32_t current = 0;
  std::size_t sinceProgress = 0;
  while (!in.empty()) {
    std::uint32_t r = 0, column = 0, length = 0;
    if (!takeNumber(in, r) || !takeNumber(in, column) || !takeNumber(in, length) || r == 0 ||
        r > static_cast<std::uint32_t>(kMaxRows) || column == 0 ||
        column > static_cast<std::uint32_t>(kMaxColumns) || length > in.size())
      return SheetStatus::Damaged;
    std::string text(in.substr(0, length));
    in.remove_prefix(length);
    // The library hands out UTF-8; anything else is bytes from a damaged file.
    if (!isValidUtf8(text)) return SheetStatus::Damaged;
    if (r != current) {
      if (current != 0 && !row.end()) return refusal.status;
      current = r;
      row.begin(static_cast<int>(r));
    }
    if (!row.add(static_cast<int>(column), std::move(text))) return refusal.status;
    if (++sinceProgress == 4096) {
      sinceProgress = 0;
      if (progress && !progress(cells->size() - in.size(), cells->size())) return SheetStatus::Stopped;
    }
  }
  if (current != 0 && !row.end()) return refusal.status;
  return SheetStatus::Read;
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::string spreadsheetNumberText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  const double shown = std::strtod(buf, nullptr);
  const double magnitude = std::fabs(shown);
  const auto format = magnitude >= 1e-6 && magnitude < 1e15 ? std::chars_format::fixed
                                                             : std::chars_format::general;
  const auto r = std::to_chars(buf, buf + sizeof buf, shown, format);
  return std::string(buf, r.ptr);
}

std::string spreadsheetDateText(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return spreadsheetNumberText(serial);
  long long day = static_cast<long long>(std::floor(serial + 1e-9));
  long long epoch;
  if (date1904) {
    epoch = daysFromCivil(1904, 1, 1);
  } else {
    // Day 60 is the 29 February 1900 that never was; days before it count from 31 December
    // 1899, days after it from 30 December 1899.
    if (day == 60) return "1900-02-29";
    epoch = daysFromCivil(1899, 12, day < 60 ? 31 : 30);
  }
  long long y;
  unsigned m, d;
  civilFromDays(epoch + day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  return buf;
}

std::string SpreadsheetReader::columnName(int column) {
  std::string name;
  while (column > 0) {
    const int r = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + r));
    column = (column - 1) / 26;
  }
  return name;
}

std::pair<int, int> SpreadsheetReader::parseAddress(std::string_view a) {
  const StoredAddress stored = storedAddress(a);
  if (stored.row == 0 || stored.column == 0 || stored.row > static_cast<std::uint64_t>(kMaxRows) ||
      stored.column > static_cast<std::uint64_t>(kMaxColumns))
    return {0, 0};
  return {static_cast<int>(stored.row), static_cast<int>(stored.column)};
}

const std::string& SheetRow::cell(int column) const {
  static const std::string empty;
  const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const SheetCell& c, int col) { return c.column < col; });
  return it != cells.end() && it->column == column ? it->text : empty;
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of an escape "_xHHHH_" standing at the start of the text.
std::optional<unsigned> escapeAt(std::string_view text) {
  if (text.size() < 7 || text[0] != '_' || (text[1] != 'x' && text[1] != 'X') || text[6] != '_')
    return std::nullopt;
  unsigned unit = 0;
  for (int i = 2; i < 6; ++i) {
    const int d = hexDigit(text[static_cast<std::size_t>(i)]);
    if (d < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(d);
  }
  return unit;
}


}  // namespace

std::string decodeSheetEscapes(std::string_view text) {
  if (text.find('_') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto unit = escapeAt(text.substr(i));
    // A NUL stays as it was written: no text of the program holds one.
    if (!unit || *unit == 0) {
      out += text[i++];
      continue;
    }
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      // A character beyond the basic plane comes as two escapes.
      const auto low = escapeAt(text.substr(i + 7));
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        gbk::appendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        i += 14;
        continue;
      }
    }
    if (*unit >= 0xD800 && *unit <= 0xDFFF) {
      // Half of a pair alone is no character: kept as written.
      out += text[i++];
      continue;
    }
    gbk::appendUtf8(out, *unit);
    i += 7;
  }
  return out;
}

std::string escapeSheetEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (escapeAt(text.substr(i))) out += "_x005F";
    out += text[i];
  }
  return out;
}

std::string sheetRefusalReason(const SheetResult& r) {
  const std::string n = std::to_string(r.number);
  switch (r.status) {
    case SheetStatus::Read:
    case SheetStatus::Stopped: return {};
    case SheetStatus::Missing: return "文件不存在";
    case SheetStatus::NotAFile: return "不是普通文件";
    case SheetStatus::Unreadable: return "没有读取该文件的权限，或文件无法读取";
    case SheetStatus::NotASpreadsheet: return "不是表格文件";
    case SheetStatus::Damaged: return "表格文件已损坏";
    case SheetStatus::Encrypted: return "表格文件有密码保护";
    case SheetStatus::TooManyRows: return "表格超过" + std::to_string(kMaxRows) + "行";
    case SheetStatus::CellTooLong:
      return "第" + n + "行有超过" + std::to_string(kMaxCellCharacters) + "个字符的单元格";
    case SheetStatus::RowOutOfRange:
      return "行号" + n + "超出范围，表格最多" + std::to_string(kMaxRows) + "行";
    case SheetStatus::ColumnOutOfRange:
      return "列号" + n + "超出范围，表格最多" + std::to_string(kMaxColumns) + "列";
    case SheetStatus::TooLarge: return "表格文件太大";
  }
  return {};
}

SheetResult SpreadsheetReader::read(const std::string& path, const SheetRowHandler& onRow,
                                    const SheetProgress& progress) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return {errno == ENOENT || errno == ENOTDIR ? SheetStatus::Missing : SheetStatus::Unreadable};
  if (!S_ISREG(st.st_mode)) return {SheetStatus::NotAFile};
  // Without waiting: a pipe put in the file's place meanwhile must not hang the reading.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {errno == ENOENT ? SheetStatus::Missing : SheetStatus::Unreadable};
  struct Fd {
    int fd;
    ~Fd() {
      if (fd >= 0) ::close(fd);
    }
  } file{fd};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {SheetStatus::NotAFile};
  char head[8] = {};
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) return {SheetStatus::Unreadable};
  const std::string_view start(head, static_cast<std::size_t>(got));

  Refusal refusal;
  SheetStatus status;
  const std::string ext = extensionOf(path);
  if (start.substr(0, 4) == std::string_view("\xD0\xCF\x11\xE0", 4)) {
    status = readXls(path, onRow, progress, refusal);
  } else if (start.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    file.fd = -1;  // the archive takes the file over
    status = readXlsx(fd, onRow, progress, refusal);
  } else if (ext == "xls" || ext == "xlsx" || ext == "xlsm") {
    // A workbook's name on something that is not one.
    status = SheetStatus::NotASpreadsheet;
  } else {
    status = readCsv(fd, onRow, progress, refusal);
  }
  if (refusal.set()) return refusal.result();
  return {status};
}

}  // namespace corvane
