/*
 * Keeps two lists of recent work: the program's own list of projects opened last, and the
 * desktop's XBEL list of recently used files. RecentProjects holds at most kMaxEntries paths,
 * newest first, and treats two entries as one when their text matches or sameFile says they are
 * the same file. addToDesktopRecentList follows a link to the real list and takes an exclusive
 * FolderLock on the list's folder. Under that lock it parses the existing XBEL, refusing anything
 * that is not a regular file or does not parse. It then updates or creates the file's bookmark,
 * its mime type and this program's application entry, and hands the whole text to replaceFile,
 * which writes a temporary file beside the list and renames it over the list.
 */
#include "common/recent_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/app_paths.h"
#include "common/whole_file.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Empty when the path is empty or its absolute form cannot be had; "." and ".." parts are folded
// lexically, without looking at links, so "a/../b.gcs" in /home/u gives "/home/u/b.gcs".
std::string absoluteNormal(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  return ec ? std::string() : p.lexically_normal().string();
}

// Identical text matches at once; only differing spellings need sameFile to decide.
bool sameEntry(const std::string& a, const std::string& b) { return a == b || sameFile(a, b); }

// The namespaces the list's bookmark: and mime: prefixes stand for, declared on the root when it
// lacks them.
const char* const kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
const char* const kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";

// Always UTC with a zero fractional part: time 0 gives "1970-01-01T00:00:00.000000Z", which fits
// the 32-byte buffer.
std::string isoTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &tm);
  return text;
}

// Writes the whole text to a new file beside `path` and renames it over `path`.
bool replaceFile(const std::string& path, const std::string& text) {
  const fs::path target(path);
  std::error_code ec;
  if (!target.parent_path().empty()) fs::create_directories(target.parent_path(), ec);
  // mkstemp replaces the six X's in place, so temp holds the real name afterwards; being in the
  // same folder keeps the rename on one file system.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // The list tells what the user worked on: only the user reads it.
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  std::size_t written = 0;
  // write may take only part of the text; the loop resumes after each part, and an error or a zero
  // count stops it, which the size check below then catches.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The content is flushed before the rename, so the name never points at a file whose bytes are
  // not yet on disk.
  const bool ok = written == text.size() && ::fsync(fd) == 0;
  // The descriptor is closed in every case; on any failure the temporary file is removed and the
  // old list stays untouched.
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// The child element of that qualified name, made when missing.
pugi::xml_node childOf(pugi::xml_node parent, const char* name) {
  pugi::xml_node n = parent.child(name);
  return n ? n : parent.append_child(name);
}

}  // namespace

// Kept entries are not normalised here; each is compared against those already taken, and reading
// stops once kMaxEntries are in.
RecentProjects::RecentProjects(const std::vector<std::string>& kept) {
  for (const std::string& p : kept) {
    if (p.empty() || p.front() != '/') continue;
    if (std::none_of(paths_.begin(), paths_.end(), [&](const std::string& q) { return sameEntry(p, q); }))
      paths_.push_back(p);
    if (paths_.size() == kMaxEntries) break;
  }
}

// Removing first moves a listed project to the front instead of listing it twice: [a, b, c] with b
// added becomes [b, a, c], and a ninth new path drops the oldest.
void RecentProjects::add(const std::string& path) {
  const std::string p = absoluteNormal(path);
  if (p.empty()) return;
  remove(p);
  paths_.insert(paths_.begin(), p);
  if (paths_.size() > kMaxEntries) paths_.resize(kMaxEntries);
}

// An entry matches by its normalised form, by the argument as given, or by sameFile, so an entry
// kept in another spelling is still found.
bool RecentProjects::remove(const std::string& path) {
  const std::string p = absoluteNormal(path);
  const auto before = paths_.size();
  paths_.erase(std::remove_if(paths_.begin(), paths_.end(),
                              [&](const std::string& q) { return q == p || q == path || sameFile(p, q); }),
               paths_.end());
  return paths_.size() != before;
}

std::string desktopRecentListPath() {
  const std::string home = userDataHome();
  return home.empty() ? home : (fs::path(home) / "recently-used.xbel").string();
}

std::string fileUri(const std::string& absolutePath) {
  static const char* const hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : absolutePath) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

namespace {

// The file a list at this path is: the target of a link (the user's own arrangement,
// written through, never replaced by a plain file), else the path itself.
std::string listFile(const std::string& listPath) {
  struct stat st {};
  // A path that cannot be examined, or is not a link, is its own list.
  if (::lstat(listPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return listPath;
  char resolved[PATH_MAX];
  // realpath resolves the whole chain of links but fails when the final target does not exist yet.
  if (::realpath(listPath.c_str(), resolved)) return resolved;
  // A link to a list yet to be made.
  std::error_code ec;
  // Only one level of the link is read then; a relative target is taken from the link's own
  // folder.
  const fs::path target = fs::read_symlink(listPath, ec);
  if (ec) return listPath;
  return (target.is_absolute() ? target : fs::path(listPath).parent_path() / target).string();
}

}  // namespace

bool addToDesktopRecentList(const std::string& listPath, const std::string& file,
                            const RecentFileUse& use) {
  const std::string path = absoluteNormal(file);
  if (listPath.empty() || path.empty()) return false;
  // The target is resolved before locking, so the lock covers the folder of the real file, where
  // replaceFile also puts its temporary.
  const std::string target = listFile(listPath);
  // Two copies of the program told of projects at the same moment must both be kept: the
  // list is read, changed and replaced under a lock on its folder.
  const std::string folder = fs::path(target).parent_path().string();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  // The lock lasts until the function returns, spanning the read, the change and the rename.
  const FolderLock lock(folder.empty() ? "." : folder, FolderLock::Mode::Exclusive);
  pugi::xml_document doc;
  struct stat st {};
  // A missing list (ENOENT) is started anew; any other failure to examine it records nothing.
  if (::stat(target.c_str(), &st) == 0) {
    // Only a regular file is a list to replace.
    if (!S_ISREG(st.st_mode)) return false;
    // Someone else's list we cannot read whole is never overwritten.
    const pugi::xml_parse_result parsed =
        doc.load_file(target.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    if (!parsed || !doc.child("xbel")) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // Only a new list gets a declaration and root; a parsed list keeps its own, since the
  // declaration was kept by the parse.
  pugi::xml_node xbel = doc.child("xbel");
  if (!xbel) {
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    xbel = doc.append_child("xbel");
    xbel.append_attribute("version") = "1.0";
  }
  if (!xbel.attribute("xmlns:bookmark")) xbel.append_attribute("xmlns:bookmark") = kBookmarkNs;
  if (!xbel.attribute("xmlns:mime")) xbel.append_attribute("xmlns:mime") = kMimeNs;

  const std::string href = fileUri(path);
  const std::string now = isoTime(use.when);
  pugi::xml_node bookmark;
  // The first bookmark whose href equals the encoded address is reused, so the same file must
  // always encode the same way.
  for (pugi::xml_node b : xbel.children("bookmark"))
    if (href == b.attribute("href").value()) {
      bookmark = b;
      break;
    }
  if (!bookmark) {
    bookmark = xbel.append_child("bookmark");
    bookmark.append_attribute("href") = href.c_str();
    bookmark.append_attribute("added") = now.c_str();
  }
  // "added" is written only for a new bookmark; "modified" and "visited" are set on every use.
  for (const char* a : {"modified", "visited"}) {
    pugi::xml_attribute attr = bookmark.attribute(a);
    (attr ? attr : bookmark.append_attribute(a)) = now.c_str();
  }

  pugi::xml_node info = childOf(bookmark, "info");
  pugi::xml_node metadata;
  // Without a break, the last metadata element of that owner is the one updated.
  for (pugi::xml_node m : info.children("metadata"))
    if (std::string(m.attribute("owner").value()) == "http://freedesktop.org") metadata = m;
  if (!metadata) {
    metadata = info.append_child("metadata");
    metadata.append_attribute("owner") = "http://freedesktop.org";
  }
  pugi::xml_node mime = childOf(metadata, "mime:mime-type");
  pugi::xml_attribute type = mime.attribute("type");
  (type ? type : mime.append_attribute("type")) = use.mimeType.c_str();

  pugi::xml_node apps = childOf(metadata, "bookmark:applications");
  pugi::xml_node app;
  // This program's entry is found by name; its quoted exec is set only when the entry is made.
  for (pugi::xml_node a : apps.children("bookmark:application"))
    if (use.application == a.attribute("name").value()) app = a;
  if (!app) {
    app = apps.append_child("bookmark:application");
    app.append_attribute("name") = use.application.c_str();
    app.append_attribute("exec") = ("'" + use.exec + "'").c_str();
    // Starting at 0, the increment below makes a first use count 1.
    app.append_attribute("count") = 0;
  }
  pugi::xml_attribute modified = app.attribute("modified");
  (modified ? modified : app.append_attribute("modified")) = now.c_str();
  pugi::xml_attribute count = app.attribute("count");
  if (!count) count = app.append_attribute("count");
  // A count that does not read as a number reads as 0, so it becomes 1.
  count = count.as_int() + 1;

  std::ostringstream text;
  // The declaration and comments kept by the parse are written back with the rest, indented by two
  // spaces.
  doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return replaceFile(target, text.str());
}

}  // namespace corvane
