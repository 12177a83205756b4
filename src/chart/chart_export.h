#pragma once
// Writing every page of some holes as files (SVG here; the windowing layer adds PNG and
// PDF through the same loop). The project is only read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_page.h"

namespace corvane {

struct ExportHole {
  std::int64_t id = 0;
  std::string number;
  int pages = 1;
};

// The holes to export: the named ones in the order named, or every hole in hole order
// when none is named. False (and error naming the hole) when a name is no hole.
bool exportHoleList(ProjectDatabase& project, const std::vector<std::string>& names,
                    std::vector<ExportHole>& holes, std::string& error);

// A hole number as one file name component inside the export folder: "/", "\", control
// characters and ".." are replaced, an empty number becomes "_". A number longer than
// kMaxFileStemBytes bytes is cut and ends in "~" and eight hex digits of a hash of the
// whole number, so that the page files' names stay within the system's limit and apart.
inline constexpr std::size_t kMaxFileStemBytes = 200;
std::string safeFileStem(const std::string& holeNumber);

// Draws one page onto the surface it is given (after clearing it).
using PageDrawer = std::function<void(DrawingSurface& surface)>;
// Writes one page to the path with its own engine, drawing it through the drawer. False
// (and error) on a write failure.
using PageWriter =
    std::function<bool(const PageDrawer& draw, const std::string& path, std::string& error)>;

// Draws and writes every page of the holes as dir/<hole>-<page><extension>. Two hole
// numbers that make the same file name get "~2", "~3" appended. written receives the
// paths. False with error on the first failure.
bool exportPages(ProjectDatabase& project, const std::vector<ExportHole>& holes,
                 const std::string& dir, const std::string& extension,
                 const PatternSource* patterns, const ImageCodec* codec,
                 const PageWriter& writer, std::vector<std::string>& written, std::string& error);

// The SVG writer for exportPages.
PageWriter svgPageWriter(const ImageCodec& codec);

}  // namespace corvane
