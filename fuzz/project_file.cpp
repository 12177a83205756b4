// A project file as another program, a crash or an attacker may leave it, opened the way
// the command line and the window read it: listed, proofread, its strengths grouped and
// drawn, its first pages drawn for the screen and for paper. Read only: nothing is written.
//
// An input that starts as a plain SQLite file is first written into a project file with
// the program's encryption, so the mutations reach the tables and values; any other input
// is taken as the project file's own bytes (damaged pages, truncations).
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart/chart_page.h"
#include "chart/print_job.h"
#include "chart/recording_surface.h"
#include "chart/svg_surface.h"
#include "fuzz_support.h"
#include "records/data_lists.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "report/proofreading.h"
#include "report/strength_page.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#include "store/project_database.h"

using namespace corvane;

namespace {

// A raw key: the key derivation is skipped, which keeps a run to milliseconds. The
// program reads this setting as it would a user's own key.
constexpr const char* kRawKey =
    "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";

class NoPictures : public ImageCodec {
 public:
  Image decode(const Bytes&) const override { return {}; }
  Bytes encodePng(const Image&) const override { return {}; }
};

// Copies a plain SQLite file into an encrypted one; what cannot be copied is left out.
void encryptInto(const std::string& plainPath, const std::string& encryptedPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(plainPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS enc KEY ?2", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, encryptedPath.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, kRawKey, -1, SQLITE_STATIC);
      const bool attached = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_finalize(st);
      if (attached) {
        sqlite3_exec(db, "SELECT sqlcipher_export('enc')", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DETACH DATABASE enc", nullptr, nullptr, nullptr);
      }
    } else {
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
}

void readProject(const std::string& path) {
  fuzz::QuietPrompt prompt;
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (project.openFile(path, Access::ReadOnly) != OpenError::None) return;

  // A damaged file may fail any read; only what the program does then is under test.
  static_cast<void>(holeListRows(session));
  proofreadReportData(project);

  if (const auto piles = loadTestedPiles(project)) {
    const StrengthSettings settings = strengthSettings(project);
    for (std::size_t i = 0; i < piles->size() && i < 4; ++i) {
      if (const auto stats = loadPileStatistics(project, (*piles)[i], settings)) {
        strengthTableLines((*piles)[i].桩号, *stats);
        for (const int scale : {50, 600}) {
          RecordingSurface view;
          drawPileStatistics(view, *stats, scale);
          strengthPageHeight(*stats, scale);
        }
      }
    }
  }

  std::vector<ExportHole> holes;
  std::string error;
  if (exportHoleList(project, {}, holes, error)) {
    const NoPictures codec;
    for (std::size_t h = 0; h < holes.size() && h < 3; ++h) {
      for (ListType type : kTiledLists) listRows(project, type, {ListKind::Hole, holes[h].number});
      ChartPageData data;
      if (!loadChartPageData(project.db(), holes[h].id, data)) continue;
      // The first pages only: how many a hole has is the export's business.
      for (int requested = 1; requested <= std::clamp(holes[h].pages, 1, 2); ++requested) {
        SvgSurface svg(codec);
        ChartImages images(nullptr, nullptr);
        int page = requested;
        drawChart(svg, data, true, page, images, true);
        svg.document();
        RecordingSurface sheet;
        drawPaperPage(sheet, data, requested, images, {.logLabel = true, .reportNumber = true});
      }
    }
  }
  project.closeProject();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("CORVANE_PROJECT_KEY", kRawKey, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr char kPlainHeader[] = "SQLite format 3";
  if (size >= sizeof kPlainHeader &&
      std::equal(kPlainHeader, kPlainHeader + sizeof kPlainHeader, data)) {
    fuzz::ScratchFile plain(data, size, ".plain");
    fuzz::ScratchFile project(nullptr, 0, ".gcs");
    std::remove(project.path().c_str());
    encryptInto(plain.path(), project.path());
    readProject(project.path());
  } else {
    fuzz::ScratchFile project(data, size, ".gcs");
    readProject(project.path());
  }
  return 0;
}
