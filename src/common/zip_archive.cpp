/*
 * Reads entries of an existing zip archive through a libzip handle that the constructor opens
 * read-only and the destructor discards, and writes a new archive in a single call. Each reader
 * returns empty or false when the open failed, so has, names and read need no check of isOpen
 * first. writeZip queues every entry as a source and lets libzip write the file at zip_close,
 * discarding the whole archive on any earlier failure.
 */
#include "common/zip_archive.h"

#include <zip.h>

namespace corvane {

ZipArchive::ZipArchive(const std::string& path) {
  int error = 0;
  // The error code is dropped: a failed open just leaves zip_ null, which isOpen reports.
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
}

ZipArchive::~ZipArchive() {
  if (zip_) zip_discard(zip_);
}

bool ZipArchive::has(const std::string& name) const {
  return zip_ && zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> out;
  if (!zip_) return out;
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    std::string s(name);
    // An empty name holds no file and a name ending in '/' is a folder entry; both are left out.
    if (!s.empty() && s.back() != '/') out.push_back(std::move(s));
  }
  return out;
}

bool ZipArchive::read(const std::string& name, std::string& out, std::size_t maxBytes) const {
  out.clear();
  if (!zip_) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  // The size must be known and within maxBytes before anything is read; at the default maxBytes an
  // entry over 256 MiB is refused.
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      st.size > maxBytes)
    return false;
  zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
  if (!f) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n == 0) break;
    // More bytes than the declared size end the read as a failure, so out never grows past
    // st.size; a short entry fails the size comparison on return.
    if (n < 0 || out.size() + static_cast<std::size_t>(n) > st.size) {
      ok = false;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  zip_fclose(f);
  return ok && out.size() == st.size;
}

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  // A fixed stamp (2026-01-01): the same entries make the same bytes.
  constexpr time_t kStamp = 1767225600;
  for (const ZipEntry& e : entries) {
    // The archive reads the bytes when it is closed; they live in entries until then.
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    if (!src) {
      zip_discard(z);
      return false;
    }
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The add failed, so the source is still owned here and must be freed; once added, the
      // archive owns it.
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(z, i, e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(z, i, kStamp, 0) != 0) {
      zip_discard(z);
      return false;
    }
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the handle open, so it is discarded here.
    zip_discard(z);
    return false;
  }
  return true;
}

}  // namespace corvane
