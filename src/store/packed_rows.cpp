/*
 * Packs SQL values into one byte string, each a kind byte and its payload, while starts_ records
 * where each row begins. Reading walks a row value by value, using each kind byte to find the next
 * value's offset. A row ends where the next one starts, or at the buffer's end. truncate cuts the
 * buffer and the index together at a row boundary.
 */
#include "store/packed_rows.h"

#include <cstring>

namespace corvane {

namespace {

// Any kind byte not named in the switches below reads back as a one-byte null.
enum Kind : char { kNull = 0, kInteger = 1, kReal = 2, kText = 3, kBlob = 4 };

// Values sit at arbitrary offsets (an integer right after its 1-byte kind byte), so they are
// copied out byte by byte instead of read through a cast pointer.
template <typename T>
T readAt(const std::string& bytes, std::size_t at) {
  T v{};
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

template <typename T>
void append(std::string& bytes, T v) {
  char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  bytes.append(raw, sizeof v);
}

// The size of the value at `at`, its kind byte included.
std::size_t valueSize(const std::string& bytes, std::size_t at) {
  // For example, the text "abc" takes 1 + 4 + 3 = 8 bytes.
  switch (bytes[at]) {
    case kInteger:
    case kReal: return 1 + 8;
    case kText:
    case kBlob: return 1 + 4 + readAt<std::uint32_t>(bytes, at + 1);
    default: return 1;
  }
}

}  // namespace

void PackedRows::addNull() { bytes_.push_back(kNull); }

void PackedRows::addInteger(std::int64_t v) {
  bytes_.push_back(kInteger);
  append(bytes_, v);
}

void PackedRows::addReal(double v) {
  bytes_.push_back(kReal);
  append(bytes_, v);
}

void PackedRows::addText(std::string_view v) { addSized(kText, v); }
void PackedRows::addBlob(std::string_view v) { addSized(kBlob, v); }

void PackedRows::addSized(char kind, std::string_view v) {
  bytes_.push_back(kind);
  append(bytes_, static_cast<std::uint32_t>(v.size()));
  bytes_.append(v.data(), v.size());
}

std::size_t PackedRows::rowEnd(std::size_t i) const {
  // The last row has no next start, so it runs to the buffer's end.
  return i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
}

std::size_t PackedRows::valueAt(std::size_t i, std::size_t column) const {
  std::size_t at = starts_[i];
  // Stops at the row's end, so a column past the last value yields rowEnd, which integerAt treats
  // as no integer.
  for (std::size_t c = 0; c < column && at < rowEnd(i); ++c) at += valueSize(bytes_, at);
  return at;
}

std::vector<BindValue> PackedRows::row(std::size_t i) const {
  std::vector<BindValue> values;
  if (i >= starts_.size()) return values;
  const std::size_t end = rowEnd(i);
  for (std::size_t at = starts_[i]; at < end; at += valueSize(bytes_, at)) {
    switch (bytes_[at]) {
      case kInteger: values.emplace_back(static_cast<long long>(readAt<std::int64_t>(bytes_, at + 1))); break;
      case kReal: values.emplace_back(readAt<double>(bytes_, at + 1)); break;
      case kText:
      case kBlob: {
        const auto n = readAt<std::uint32_t>(bytes_, at + 1);
        // Blobs share the text layout, so the value is built as text and then retagged.
        BindValue v(std::string_view(bytes_.data() + at + 5, n));
        if (bytes_[at] == kBlob) v.kind = BindValue::Kind::Blob;
        values.push_back(std::move(v));
        break;
      }
      default: values.emplace_back(); break;
    }
  }
  return values;
}

std::int64_t PackedRows::integerAt(std::size_t i, std::size_t column) const {
  if (i >= starts_.size()) return 0;
  const std::size_t at = valueAt(i, column);
  // Null, real, text and a missing column all give 0, the same as a stored zero.
  if (at >= rowEnd(i) || bytes_[at] != kInteger) return 0;
  return readAt<std::int64_t>(bytes_, at + 1);
}

void PackedRows::truncate(std::size_t n) {
  // Any n at or past the row count keeps everything; truncate(0) empties the buffer and the index.
  if (n >= starts_.size()) return;
  bytes_.resize(starts_[n]);
  starts_.resize(n);
}

void PackedRows::clear() {
  bytes_.clear();
  starts_.clear();
}

}  // namespace corvane
