/*
 * Checks the program's own list of recent projects and the desktop's shared recent-files list.
 * RecentProjects keeps paths newest first, one entry per file however the path is spelled, and at
 * most kMaxEntries of them; it also cleans a kept list it is built from. addToDesktopRecentList
 * reads, updates and rewrites an XBEL file. It makes the file's folder and owner-only permissions
 * and keeps other programs' bookmarks. It refuses a file it cannot read and leaves it untouched,
 * writes through a symbolic link, and lets concurrent callers all get in. fileUri turns a path
 * into the href it stores.
 */
#include "common/recent_files.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Only a.gcs is written to disk and the folder sub is never made. So recognising the third path as
// a depends neither on b existing nor on sub existing; the working folder is restored before any
// check.
TEST(RecentProjects, NewestFirstEachFileOnceAtMostEight) {
  test::TempDir dir;
  const std::string a = dir.path("a.gcs"), b = dir.path("b.gcs");
  { std::ofstream(a) << "x"; }
  RecentProjects list;
  list.add(a);
  list.add(b);
  // The same file written another way (through "..", relative to the working folder).
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path(""));
  list.add("sub/../a.gcs");
  fs::current_path(saved);
  // Adding a again moves it ahead of b instead of making a third entry.
  EXPECT_EQ(list.paths(), (std::vector<std::string>{a, b}));
  // Ten new paths make twelve in all; the four oldest (b, a, p0, p1) drop off, leaving p9 down to
  // p2, eight entries.
  for (int i = 0; i < 10; ++i) list.add(dir.path("p" + std::to_string(i) + ".gcs"));
  ASSERT_EQ(list.paths().size(), RecentProjects::kMaxEntries);
  EXPECT_EQ(list.paths().front(), dir.path("p9.gcs"));
  EXPECT_EQ(list.paths().back(), dir.path("p2.gcs"));
  // remove reports whether the path was listed, so the second call for p5 finds nothing and
  // returns false.
  EXPECT_TRUE(list.remove(dir.path("p5.gcs")));
  EXPECT_FALSE(list.remove(dir.path("p5.gcs")));
  EXPECT_EQ(list.paths().size(), RecentProjects::kMaxEntries - 1);
}

// The kept list is read in its given order, the first taken as newest. The empty path, the
// relative path and the second /x/a.gcs are dropped, and of the ten /y entries only the first six
// fit.
TEST(RecentProjects, KeptListIsCleaned) {
  std::vector<std::string> kept = {"/x/a.gcs", "", "relative.gcs", "/x/b.gcs", "/x/a.gcs"};
  for (int i = 0; i < 10; ++i) kept.push_back("/y/" + std::to_string(i) + ".gcs");
  const RecentProjects list(kept);
  ASSERT_EQ(list.paths().size(), RecentProjects::kMaxEntries);
  EXPECT_EQ(list.paths()[0], "/x/a.gcs");
  EXPECT_EQ(list.paths()[1], "/x/b.gcs");
  EXPECT_EQ(list.paths()[2], "/y/0.gcs");
}

// In these cases letters, digits, '-', '_', '.', '~' and '/' pass through. The UTF-8 bytes of the
// Chinese characters, the space and #?%&'" each become % and two upper-case hex digits.
TEST(DesktopRecentList, FileAddresses) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/a.gcs", "file:///home/u/a.gcs"},
      {"/data/工程 1/ZK-1_a~b.gcs", "file:///data/%E5%B7%A5%E7%A8%8B%201/ZK-1_a~b.gcs"},
      {"/x/#?%&'\".gcs", "file:///x/%23%3F%25%26%27%22.gcs"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(fileUri(path), uri);
}

// when counts seconds since the Unix epoch and is written as a UTC timestamp with six decimal
// places, so adding 60 moves the written time by exactly one minute.
const RecentFileUse kUse{"application/x-corvane-project", "corvane", "corvane %f", 1700000000};

// The folder share does not exist beforehand. A second use of the same project updates its one
// bookmark: added keeps the first time, modified takes the later one, and the application count
// goes from 1 to 2.
TEST(DesktopRecentList, NewListThenUseCountsUp) {
  test::TempDir dir;
  const std::string list = dir.path("share/recently-used.xbel");  // the folder is made
  const std::string project = dir.path("工程.gcs");
  ASSERT_TRUE(addToDesktopRecentList(list, project, kUse));
  struct stat st {};
  ASSERT_EQ(::stat(list.c_str(), &st), 0);
  // The new list is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  RecentFileUse later = kUse;
  later.when += 60;
  ASSERT_TRUE(addToDesktopRecentList(list, project, later));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(list.c_str()));
  const pugi::xml_node xbel = doc.child("xbel");
  EXPECT_STREQ(xbel.attribute("xmlns:bookmark").value(),
               "http://www.freedesktop.org/standards/desktop-bookmarks");
  ASSERT_EQ(std::distance(xbel.children("bookmark").begin(), xbel.children("bookmark").end()), 1);
  const pugi::xml_node b = xbel.child("bookmark");
  EXPECT_EQ(b.attribute("href").value(), fileUri(project));
  EXPECT_STREQ(b.attribute("added").value(), "2023-11-14T22:13:20.000000Z");
  EXPECT_STREQ(b.attribute("modified").value(), "2023-11-14T22:14:20.000000Z");
  const pugi::xml_node meta = b.child("info").child("metadata");
  EXPECT_STREQ(meta.attribute("owner").value(), "http://freedesktop.org");
  EXPECT_STREQ(meta.child("mime:mime-type").attribute("type").value(), "application/x-corvane-project");
  const pugi::xml_node app = meta.child("bookmark:applications").child("bookmark:application");
  EXPECT_STREQ(app.attribute("name").value(), "corvane");
  // The exec line is stored wrapped in single quotes.
  EXPECT_STREQ(app.attribute("exec").value(), "'corvane %f'");
  EXPECT_EQ(app.attribute("count").as_int(), 2);
}

// The list already holds another program's bookmark and one for our project made by another
// application. Ours must reuse that bookmark rather than add one, keeping its added time and the
// other application's entry, and append our application with a count of 1.
TEST(DesktopRecentList, OtherProgramsEntriesAreKept) {
  test::TempDir dir;
  const std::string list = dir.path("recently-used.xbel");
  const std::string project = dir.path("p.gcs");
  // As another program left it: its own bookmark, and ours used once by another program.
  { std::ofstream(list) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<xbel version=\"1.0\"\n"
                          "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                          "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
                          "  <bookmark href=\"file:///home/u/note.txt\" added=\"2020-01-01T00:00:00Z\" "
                          "modified=\"2020-01-01T00:00:00Z\" visited=\"2020-01-01T00:00:00Z\">\n"
                          "    <info><metadata owner=\"http://freedesktop.org\">"
                          "<mime:mime-type type=\"text/plain\"/><bookmark:groups><bookmark:group>x</bookmark:group></bookmark:groups>"
                          "<bookmark:applications><bookmark:application name=\"editor\" exec=\"'editor %u'\" "
                          "modified=\"2020-01-01T00:00:00Z\" count=\"3\"/></bookmark:applications>"
                          "</metadata></info>\n  </bookmark>\n"
                       << "  <bookmark href=\"" << fileUri(project) << "\" added=\"2021-01-01T00:00:00Z\" "
                          "modified=\"2021-01-01T00:00:00Z\" visited=\"2021-01-01T00:00:00Z\">"
                          "<info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"application/octet-stream\"/>"
                          "<bookmark:applications><bookmark:application name=\"files\" exec=\"'files %u'\" "
                          "modified=\"2021-01-01T00:00:00Z\" count=\"1\"/></bookmark:applications></metadata></info>"
                          "</bookmark>\n</xbel>\n"; }
  ASSERT_TRUE(addToDesktopRecentList(list, project, kUse));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(list.c_str()));
  const pugi::xml_node first = doc.child("xbel").child("bookmark");
  EXPECT_STREQ(first.attribute("href").value(), "file:///home/u/note.txt");
  EXPECT_STREQ(first.attribute("modified").value(), "2020-01-01T00:00:00Z");
  const pugi::xml_node firstMeta = first.child("info").child("metadata");
  EXPECT_STREQ(firstMeta.child("bookmark:groups").child("bookmark:group").text().get(), "x");
  EXPECT_EQ(firstMeta.child("bookmark:applications").child("bookmark:application").attribute("count").as_int(), 3);
  const pugi::xml_node ours = first.next_sibling("bookmark");
  EXPECT_STREQ(ours.attribute("added").value(), "2021-01-01T00:00:00Z");
  // visited takes the time of this use.
  EXPECT_STREQ(ours.attribute("visited").value(), "2023-11-14T22:13:20.000000Z");
  const pugi::xml_node apps = ours.child("info").child("metadata").child("bookmark:applications");
  EXPECT_STREQ(apps.first_child().attribute("name").value(), "files");
  EXPECT_EQ(apps.first_child().attribute("count").as_int(), 1);
  EXPECT_STREQ(apps.last_child().attribute("name").value(), "corvane");
  EXPECT_EQ(apps.last_child().attribute("count").as_int(), 1);
  EXPECT_FALSE(ours.next_sibling("bookmark"));
}

// Text that is not well-formed, a root other than xbel, and plain binary bytes each make the call
// fail with the file's bytes unchanged; an empty list path fails as well.
TEST(DesktopRecentList, UnreadableListIsLeftAlone) {
  test::TempDir dir;
  const std::string list = dir.path("recently-used.xbel");
  const std::string texts[] = {"<xbel version=\"1.0\"><bookmark href=\"file:///a\">", "<other/>", "\x01\x02"};
  for (const std::string& text : texts) {
    { std::ofstream(list, std::ios::binary) << text; }
    EXPECT_FALSE(addToDesktopRecentList(list, dir.path("p.gcs"), kUse)) << text;
    EXPECT_EQ(test::readFile(list), text);
  }
  EXPECT_FALSE(addToDesktopRecentList("", dir.path("p.gcs"), kUse));
  // Nothing but the list itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("")), fs::directory_iterator()), 1);
  // Users who want no recent files link the list to /dev/null; the link stays.
  fs::remove(list);
  // With the list linked to /dev/null the call fails and the link remains.
  fs::create_symlink("/dev/null", list);
  EXPECT_FALSE(addToDesktopRecentList(list, dir.path("p.gcs"), kUse));
  EXPECT_TRUE(fs::is_symlink(list));
}

// A list the user keeps elsewhere through a link is written where the link points, and
// the link stays; copies of the program telling of projects at the same moment all get in.
TEST(DesktopRecentList, WrittenThroughALinkAndUnderALock) {
  test::TempDir dir;
  fs::create_directories(dir.path("elsewhere"));
  const std::string list = dir.path("recently-used.xbel");
  const std::string real = dir.path("elsewhere/recent.xbel");
  // The link is relative, so it resolves from the link's own folder, and its target does not exist
  // yet; the first call creates the real file there.
  fs::create_symlink("elsewhere/recent.xbel", list);  // relative, to a list not made yet
  ASSERT_TRUE(addToDesktopRecentList(list, dir.path("first.gcs"), kUse));
  EXPECT_TRUE(fs::is_symlink(list));
  ASSERT_TRUE(fs::is_regular_file(real));
  EXPECT_NE(test::readFile(real).find(fileUri(dir.path("first.gcs"))), std::string::npos);

  // Eight threads each add five projects at once. All forty must be found afterwards, so no writer
  // may overwrite another's update.
  std::vector<std::thread> copies;
  for (int i = 0; i < 8; ++i)
    copies.emplace_back([&, i] {
      for (int k = 0; k < 5; ++k)
        addToDesktopRecentList(list, dir.path("p" + std::to_string(i) + "-" + std::to_string(k) + ".gcs"), kUse);
    });
  for (std::thread& t : copies) t.join();
  EXPECT_TRUE(fs::is_symlink(list));
  const std::string text = test::readFile(real);
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 5; ++k) {
      const std::string name = "p" + std::to_string(i) + "-" + std::to_string(k) + ".gcs";
      EXPECT_NE(text.find(fileUri(dir.path(name))), std::string::npos) << name;
    }
  // Nothing left over beside either name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("elsewhere")), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace corvane
