// Readers whose read breaks off in the middle: each reports the failure instead of handing
// on the rows it got before, which would look like a whole (shorter) project.
#include <gtest/gtest.h>

#include <functional>

#include "chart/chart_export.h"
#include "chart/chart_page.h"
#include "exchange/hole_selection.h"
#include "../records/project_fixture.h"
#include "records/current_hole.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/record_edits.h"
#include "report/proofreading.h"
#include "report/report_export.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"

namespace corvane {
namespace {

// Each test starts from three saved holes, A, B and C. Each has two layers, one with a layer
// label, and one core sample. B's rows sit between the others', so a read that breaks at B has
// already read some rows.
class ReadFailure : public test::ProjectFixture {
 protected:
  void SetUp() override {
    test::ProjectFixture::SetUp();
    for (const char* h : {"A", "B", "C"}) {
      hole(h);
      layer(h, 1.0f, "桩身");
      layer(h, 2.0f);
      sample(h, "砼样", 0.5f);
    }
    // Flags the hole set as changed, refreshes the session's hole order and saves, so the breaks
    // below start from a stored project.
    project.markHoleSetChanged();
    HoleOrder& order = session.order();
    ASSERT_TRUE(order.refresh(project));
    ASSERT_TRUE(project.save());
  }
  // Shadows a table with a view of its rows whose step fails at the row of hole B
  // (abs() of the smallest integer overflows), after the rows before it were read.
  void breakAtHoleB(const char* table) {
    // SQLite looks up unqualified names in the temp schema first. Readers naming the table plainly
    // therefore hit the view, while main.<table> still reaches the real rows.
    ASSERT_TRUE(project.db().execute(
        std::string("CREATE TEMP VIEW ") + table + " AS SELECT * FROM main." + table +
        " WHERE CASE WHEN 孔号='B' THEN abs(-9223372036854775807 - 1) ELSE 1 END"));
  }
  // Piles of every hole with their construction data: the proofreading reads each hole.
  bool proofreadsIncompletely() {
    // Three piles with one hole each and three construction rows give equal counts, so the
    // proofreading goes on to read every hole and its samples.
    EXPECT_TRUE(project.db().execute("DELETE FROM 检测桩表"));
    EXPECT_TRUE(project.db().execute("DELETE FROM 施工资料表"));
    for (const char* h : {"A", "B", "C"}) {
      EXPECT_TRUE(project.db().execute("INSERT INTO 检测桩表 (桩号, 孔1) VALUES (?, ?)", {h, h}));
      EXPECT_TRUE(project.db().execute("INSERT INTO 施工资料表 (资料_桩号) VALUES (?)", {h}));
    }
    const ProofreadingReport r = proofreadReportData(project);
    // Passes only if the report marks the read as failed, withholds the verdict and hands on none
    // of the lines it may have built before the break.
    return r.readFailed && !r.passed() && r.holeLines.empty();
  }
};

TEST_F(ReadFailure, ListsAndExportsReportABrokenReadInsteadOfAShorterList) {
  struct Case {
    const char* reader;
    const char* table;
    std::function<bool()> reportsFailure;
  };
  // Each reader is paired with the table whose broken read it must report.
  const Case cases[] = {
      {"hole list", "桩号孔号表", [this] { return !holeListRows(session); }},
      {"hole list counts", "取样标贯表", [this] { return !holeListRows(session); }},
      {"hole list sorted", "桩号孔号表",
       [this] { return !holeListRowsSortedBy(session, 5); }},
      {"hole order", "桩号孔号表",
       [this] { HoleOrder o; return !o.refresh(project) && o.empty(); }},
      {"holes of a new pile list", "桩号孔号表",
       [this] { return !plainHoleRows(session); }},
      {"selection list", "桩号孔号表",
       [this] { return !holeSelectionRows(session); }},
      {"selection list of another file", "桩号孔号表",
       [this] { return !holeSelectionRows(project.db()); }},
      {"holes to export", "桩号孔号表",
       [this] {
         std::vector<ExportHole> holes;
         std::string error;
         // exportHoleList must fail with the unreadable-holes error and leave the output list
         // empty rather than partly filled.
         return !exportHoleList(project, {}, holes, error) && error == kHolesUnreadable &&
                holes.empty();
       }},
      {"holes table", "桩号孔号表", [this] { return !exportTable(project, "holes"); }},
      {"layers table", "分层表", [this] { return !exportTable(project, "layers"); }},
      {"page data", "分层表",
       [this] {
         ChartPageData data;
         return !loadChartPageData(project.db(), holeId(project, "B"), data) &&
                data.readFailed && data.layers.empty();
       }},
      {"page numbering", "桩号孔号表",
       [this] {
         ChartPageData data;
         return !loadChartPageData(project.db(), 1, data) && data.readFailed;
       }},
      {"pile statistics", "取样标贯表",
       [this] {
         PileRow pile{"1", {"A", "B"}};
         return !loadPileStatistics(project, pile, StrengthSettings{});
       }},
      {"statistics of every pile", "取样标贯表",
       [this] {
         bool handed = false;
         // The callback must never be reached: no pile's statistics are handed on once a read has
         // failed.
         return !forEachPileStatistics(project, {PileRow{"1", {"A"}}, PileRow{"2", {"C", "B"}}},
                                       StrengthSettings{},
                                       [&](std::size_t, const PileStatistics&) { handed = true; }) &&
                !handed;
       }},
      {"proofreading of the holes", "桩号孔号表", [this] { return proofreadsIncompletely(); }},
      {"proofreading of the samples", "取样标贯表", [this] { return proofreadsIncompletely(); }},
      {"hole lookup", "桩号孔号表",
       [this] { return findHole(project, "B") == HoleLookup::Unreadable; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    breakAtHoleB(c.table);
    EXPECT_TRUE(c.reportsFailure());
    // The view is dropped after each case, so every case breaks only its own table; if the drop
    // fails the loop stops.
    ASSERT_TRUE(project.db().execute(std::string("DROP VIEW temp.") + c.table));
  }
  // Without the break every reader reads whole.
  const auto rows = holeListRows(session);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 3u);
  EXPECT_EQ(findHole(project, "B"), HoleLookup::Present);
}

TEST_F(ReadFailure, TheEditorsListsTellTheUserOnceAndShowNoRows) {
  breakAtHoleB("分层表");
  prompt.calls.clear();
  // The editor shows one read-failure prompt and an empty list, not the rows it got before the
  // break.
  EXPECT_TRUE(loadLayers(project, "B").empty());
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, editor_text::kReadFailed);
  // A layer cannot be saved against a list that may miss the layer of the same depth.
  prompt.calls.clear();
  // Saving is refused with the same single prompt, since the list it would check against is
  // incomplete.
  EXPECT_FALSE(saveLayer(project, prompt, "B", 0, LayerInput{"3", "1", "描述", "", "", ""}));
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, editor_text::kReadFailed);
  ASSERT_TRUE(project.db().execute("DROP VIEW temp.分层表"));
  // B still has its two layers, so the refused save wrote nothing.
  EXPECT_EQ(count("SELECT count(*) FROM 分层表 WHERE 孔号='B'"), 2);
}

}  // namespace
}  // namespace corvane
