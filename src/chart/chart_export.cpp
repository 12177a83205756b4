#include "chart/chart_export.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

#include "chart/chart_data_reader.h"
#include "chart/chart_layout.h"
#include "chart/dxf_surface.h"
#include "chart/layer_column.h"
#include "chart/recording_surface.h"
#include "chart/svg_surface.h"
#include "common/name_text.h"
#include "common/prompt.h"
#include "common/whole_file.h"
#include "records/hole_order.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

bool exportHoleList(ProjectDatabase& project, const std::vector<std::string>& names,
                    std::vector<ExportHole>& holes, std::string& error) {
  holes.clear();
  std::vector<std::string> numbers = names;
  if (numbers.empty()) {
    // A project opened for reading gets its natural order computed without writing;
    // an open session has its order kept up to date by the windows.
    HoleOrder order;
    const bool read = project.readOnly() ? order.refresh(project) : order.load(project);
    if (!read) {
      error = kHolesUnreadable;
      return false;
    }
    numbers = order.numbers();
  }
  const auto rows = readHoleKeys(project.db());
  if (!rows) {
    error = kHolesUnreadable;
    return false;
  }
  std::vector<std::string> all;
  all.reserve(rows->size());
  for (const auto& [number, key] : *rows) all.push_back(number);
  const auto stems = exportFileStems(all);
  for (const std::string& number : numbers) {
    const auto it = rows->find(number);
    if (it == rows->end()) {
      error = "no hole " + shownName(number);
      holes.clear();
      return false;
    }
    ExportHole h;
    h.id = it->second.id;
    h.number = number;
    h.pages = std::max(1, it->second.pages);
    h.fileStem = stems.at(number);
    holes.push_back(h);
  }
  return true;
}

std::string safeFileStem(const std::string& holeNumber) {
  std::string out;
  for (unsigned char c : holeNumber) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) out += '_';
    else out += static_cast<char>(c);
  }
  for (std::size_t p = out.find(".."); p != std::string::npos; p = out.find("..", p))
    out.replace(p, 2, "__");
  if (out.empty()) out = "_";
  // A name starting with "." would be hidden.
  if (out[0] == '.') out[0] = '_';
  if (out.size() > kMaxFileStemBytes) {
    // A file name holds at most 255 bytes: a long number is cut at a character boundary
    // and told apart from others with the same beginning by a hash of the whole number.
    std::size_t cut = kMaxFileStemBytes - 9;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : holeNumber) hash = (hash ^ c) * 1099511628211ull;
    char suffix[10];
    std::snprintf(suffix, sizeof suffix, "~%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
    out = out.substr(0, cut) + suffix;
  }
  return out;
}

std::unordered_map<std::string, std::string> exportFileStems(const std::vector<std::string>& numbers) {
  std::vector<std::string> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::unordered_map<std::string, std::string> stems;
  std::set<std::string> taken;
  // Numbers that are names as they stand first, so that "a_b" stays "a_b" beside "a/b".
  for (const std::string& n : sorted)
    if (safeFileStem(n) == n) {
      stems[n] = n;
      taken.insert(n);
    }
  for (const std::string& n : sorted) {
    if (stems.count(n)) continue;
    const std::string base = safeFileStem(n);
    std::string stem = base;
    for (int k = 2; taken.count(stem); ++k) stem = base + "~" + std::to_string(k);
    stems[n] = stem;
    taken.insert(stem);
  }
  return stems;
}

bool exportPages(ProjectDatabase& project, const std::vector<ExportHole>& holes,
                 const std::string& dir, const std::string& extension,
                 const PatternSource* patterns, const ImageCodec* codec,
                 const PageWriter& writer, std::vector<std::string>& written,
                 std::string& error) {
  std::set<std::string> stems;
  // The pictures are decoded once for the whole export.
  ChartImages images(patterns, codec);
  ChartDataReader reader(project.db(), holes.size());
  if (!reader.ok()) {
    error = kHolesUnreadable;
    return false;
  }
  // Pages written after a failure was found are not reported as written.
  auto finish = [&](bool ok) {
    std::string finishError;
    std::size_t done = written.size();
    if (writer.finish && !writer.finish(finishError, done)) {
      if (done < written.size()) written.resize(done);
      if (ok) error = finishError;
      return false;
    }
    // The pages reach the disk together, once.
    if (ok && !written.empty() && !syncFolder(dir)) {
      error = "cannot write " + dir;
      return false;
    }
    return ok;
  };
  std::vector<ChartPageData> batch;
  for (std::size_t first = 0; first < holes.size(); first += ChartDataReader::kBatch) {
    const std::size_t n = std::min(ChartDataReader::kBatch, holes.size() - first);
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(holes[first + i].id);
    long missing = -1;
    if (!reader.read(ids, batch, &missing)) {
      // A failed read step belongs to no one hole: naming the batch's first would mislead.
      error = missing >= 0 ? "cannot read hole " +
                                 shownName(holes[first + static_cast<std::size_t>(missing)].number)
                           : kHolesUnreadable;
      return finish(false);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const ExportHole& hole = holes[first + i];
      // Every page of a hole is drawn from one load of its data.
      const ChartPageData& data = batch[i];
      // Holes listed without their stem (by a caller of its own) still never share files.
      const std::string base = hole.fileStem.empty() ? safeFileStem(hole.number) : hole.fileStem;
      std::string stem = base;
      for (int k = 2; stems.count(stem); ++k) stem = base + "~" + std::to_string(k);
      stems.insert(stem);
      // A stored page count beyond the layers makes the drawing step back: the last page
      // is the one the drawing settles on.
      const int last = settledPage(data, std::max(hole.pages, 1));
      for (int requested = 1; requested <= last; ++requested) {
        const std::string path = dir + "/" + stem + "-" + std::to_string(requested) + extension;
        const PageDrawer draw = [&data, &images, requested](DrawingSurface& surface) {
          int page = requested;
          surface.clear(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
          drawChart(surface, data, true, page, images, true);
        };
        if (!writer.write(draw, path, error)) return finish(false);
        written.push_back(path);
      }
    }
  }
  return finish(true);
}

int exportPagesToChosenFolder(ProjectDatabase& project, const std::string& formatName,
                              const std::string& extension, const PatternSource* patterns,
                              const ImageCodec* codec, const PageWriter& writer) {
  Prompt& prompt = project.prompt();
  std::vector<ExportHole> holes;
  std::string error;
  if (!exportHoleList(project, {}, holes, error)) {
    prompt.error("无法读取钻孔，没有导出任何文件。\n" + error);
    return 0;
  }
  if (holes.empty()) {
    prompt.inform("工程中还没有钻孔，没有可导出的页。");
    return 0;
  }
  FileRequest request;
  request.folder = true;
  request.name = "导出";
  request.title = "选择保存" + formatName + "文件的文件夹";
  const std::optional<std::string> dir = prompt.chooseFile(request);
  if (!dir) return 0;
  std::vector<std::string> written;
  if (!exportPages(project, holes, *dir, extension, patterns, codec, writer, written, error)) {
    prompt.error("导出" + formatName + "文件未完成（已写入 " + std::to_string(written.size()) +
                 " 页）：\n" + error);
    return static_cast<int>(written.size());
  }
  prompt.inform("已将 " + std::to_string(written.size()) + " 页导出为" + formatName +
                "文件，保存在文件夹“" + *dir + "”中。");
  return static_cast<int>(written.size());
}

namespace {

bool writeWhole(const std::string& path, const char* data, std::size_t size, std::string& error) {
  // Each page is flushed to the disk with the others at the end of the export (syncFolder).
  if (writeWholeBytes(path, std::string_view(data, size), {.durable = false}) !=
      WholeFileStatus::Written) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

PageWriter svgPageWriter(const ImageCodec& codec) {
  // Pictures are packed once for the whole export; each document still embeds its own.
  auto pictures = std::make_shared<SvgSurface::EncodedPictures>();
  return [&codec, pictures](const PageDrawer& draw, const std::string& path, std::string& error) {
    SvgSurface svg(codec, pictures.get());
    draw(svg);
    const std::string doc = svg.document();
    return writeWhole(path, doc.data(), doc.size(), error);
  };
}

PageWriter dxfPageWriter(const ImageCodec& codec) {
  return [&codec](const PageDrawer& draw, const std::string& path, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string stem = path.substr(dir.size());
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".dxf") == 0) stem.resize(stem.size() - 4);
    DxfSurface dxf(codec, stem);
    draw(dxf);
    // The pictures first: a drawing on disk always finds the pictures it names.
    for (const DxfPicture& picture : dxf.pictures())
      if (!writeWhole(dir + picture.fileName, reinterpret_cast<const char*>(picture.png.data()),
                      picture.png.size(), error))
        return false;
    const std::string doc = dxf.document();
    return writeWhole(path, doc.data(), doc.size(), error);
  };
}

}  // namespace corvane
