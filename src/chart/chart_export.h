#pragma once
// Writing every page of some holes as files (SVG and DXF here; the windowing layer adds PNG
// and PDF through the same loop). The project is only read.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "chart/chart_page.h"

namespace corvane {

struct ExportHole {
  std::int64_t id = 0;
  std::string number;
  int pages = 1;
  // The name of its page files, <stem>-<page>; empty: made from the number alone.
  std::string fileStem;
};

inline constexpr const char* kHolesUnreadable = "cannot read the holes";

// The holes to export: the named ones in the order named, or every hole in hole order
// when none is named, each with the file stem it has in the whole project. False (and error naming the hole) when a name is no hole; false with
// kHolesUnreadable when the holes could not be read. The holes table is read once, whatever
// the number of holes.
bool exportHoleList(ProjectDatabase& project, const std::vector<std::string>& names,
                    std::vector<ExportHole>& holes, std::string& error);

// A hole number as one file name component inside the export folder: "/", "\", control
// characters and ".." are replaced, an empty number becomes "_". A number longer than
// kMaxFileStemBytes bytes is cut and ends in "~" and eight hex digits of a hash of the
// whole number, so that the page files' names stay within the system's limit and apart.
inline constexpr std::size_t kMaxFileStemBytes = 200;
std::string safeFileStem(const std::string& holeNumber);

// The file stem of every hole of a project, from all its hole numbers: a hole's stem is the
// same whichever holes are exported, and no two holes share one. A number that is a safe
// name as it stands keeps it; the others get safeFileStem's name, or that name with "~2",
// "~3", … where it is taken, in the byte order of the numbers.
std::unordered_map<std::string, std::string> exportFileStems(const std::vector<std::string>& numbers);

// Draws one page onto the surface it is given (after clearing it).
using PageDrawer = std::function<void(DrawingSurface& surface)>;

// Writes one page to the path with its own engine, drawing it through the drawer. False
// (and error) on a write failure. A writer may finish a page later, on another thread:
// finish then waits for every page handed to it.
struct PageWriter {
  using Write = std::function<bool(const PageDrawer& draw, const std::string& path,
                                   std::string& error)>;
  // True when every page handed to write was written; otherwise false with the error of
  // the first that failed and, in done, how many pages before it were written.
  using Finish = std::function<bool(std::string& error, std::size_t& done)>;

  PageWriter() = default;
  template <typename F>
    requires std::is_invocable_r_v<bool, F, const PageDrawer&, const std::string&, std::string&>
  PageWriter(F f) : write(std::move(f)) {}
  PageWriter(Write w, Finish f) : write(std::move(w)), finish(std::move(f)) {}

  Write write;
  Finish finish;  // empty: every page is written when write returns
};

// Draws and writes every page of the holes as dir/<stem>-<page><extension>. written receives the
// paths. False with error on the first failure. The holes are read a batch at a time
// (ChartDataReader), so the work grows with the pages, not with the holes squared.
bool exportPages(ProjectDatabase& project, const std::vector<ExportHole>& holes,
                 const std::string& dir, const std::string& extension,
                 const PatternSource* patterns, const ImageCodec* codec,
                 const PageWriter& writer, std::vector<std::string>& written, std::string& error);

// The SVG writer for exportPages.
PageWriter svgPageWriter(const ImageCodec& codec);

// The window's export: every page of every hole (in hole order) into a folder the user
// chooses, as <hole>-<page><extension>; the user is told what was written or what failed.
// formatName names the files in the messages ("DXF"). The number of pages written.
int exportPagesToChosenFolder(ProjectDatabase& project, const std::string& formatName,
                              const std::string& extension, const PatternSource* patterns,
                              const ImageCodec* codec, const PageWriter& writer);

// The DXF writer for exportPages: the drawing, and its pictures beside it as
// <page file name without .dxf>_<n>.png.
PageWriter dxfPageWriter(const ImageCodec& codec);

}  // namespace corvane
