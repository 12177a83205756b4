// Random sequences of every kind of edit on an example project. After each edit, undo and
// redo are the identity; undoing the whole sequence gives the tables back exactly as they
// started (every row, column, value type and id, and the id counters), and redoing it
// gives them back exactly as they ended.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../../records/project_fixture.h"
#include "app/core/demo_project.h"
#include "chart/scale_box.h"
#include "exchange/hole_import.h"
#include "patterns/settings_form.h"
#include "records/current_hole.h"
#include "records/data_lists.h"
#include "records/header_fields.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/record_edits.h"
#include "report/project_overview.h"
#include "report/report_tables.h"
#include "report/tested_piles.h"
#include "table_dump.h"

namespace corvane {
namespace {

// Fixture for the undo property: it builds the example project once per test, keeps one random
// generator for all input, and its edit lambdas act on whichever hole chooseHole last made
// current.
class UndoProperty : public test::ProjectFixture {
 protected:
  // The demo project is saved and the history cleared, so the end-of-seed check that undo is
  // exhausted stops at this saved state and isChanged is false there.
  void SetUp() override {
    test::ProjectFixture::SetUp();
    std::string error;
    ASSERT_TRUE(writeDemoProject(session, error)) << error;
    ASSERT_TRUE(project.save());
    project.history().clear();
    ASSERT_TRUE(order.refresh(project));
    // The holes to import come from a second example project, under the same numbers.
    ProjectDatabase other(prompt);
    // source.gcs is what the "import holes" edit opens on every run, so it must exist before the
    // first seed.
    ASSERT_TRUE(makeDemoProject(dir.path("source.gcs"), other.prompt(), error)) << error;
  }

  std::string dump() { return test::dumpTables(project.db()); }
  // Returns 0..n-1 uniformly, e.g. pick(4) gives 0 to 3; n of zero or less gives 0, because a
  // distribution over (0, -1) would be invalid.
  int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // pick(4000)/100 spans 0.00..39.99, and the +0.01 keeps every depth above zero: 0 gives 0.01,
  // 3999 gives 40.00.
  float depth() { return static_cast<float>(pick(4000)) / 100.0f + 0.01f; }
  std::string word() {
    // The texts mix Chinese words, a number written as text, an empty string and quote characters,
    // so the edits meet each kind of field input.
    static const char* words[] = {"粉质黏土", "中风化花岗岩", "12.5", "", "ZK", "备注 ’x'"};
    return words[pick(6)];
  }

  // A hole of the project becomes current, as picking it on the log would make it.
  bool chooseHole() {
    // Refreshed first, because the previous edit may have added, renamed or deleted holes.
    EXPECT_TRUE(order.refresh(project));
    if (order.empty()) return false;
    // Positions in the order are 1-based: with 5 holes pick(5) gives 0..4, so at is 1..5.
    const int at = 1 + pick(order.size());
    if (!current.load(project, holeId(project, order.at(at)))) return false;
    // Set after load succeeds, so a failed load leaves position untouched and the test's ASSERT
    // stops the run.
    current.position = at;
    return true;
  }
  // Rows are read fresh on each call, so they reflect every earlier edit of the current hole.
  std::vector<LayerRecord> layers() { return loadLayers(project, current.孔号); }
  std::vector<SampleRecord> samples() { return loadSamples(project, current.孔号); }
  std::vector<SampleRecord> tests() { return loadTests(project, current.孔号); }
  // Rows of a temporary would be gone before the pointer is used.
  template <typename T>
  const T* any(const std::vector<T>&&) = delete;
  // Returns a random element, or null when rows is empty, so each edit that needs an existing row
  // skips quietly on an empty hole.
  template <typename T>
  const T* any(const std::vector<T>& rows) {
    return rows.empty() ? nullptr : &rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
  }

  // Every kind of edit the program makes, each with random input (some of it refused, so
  // what an edit returns does not matter here: the tables are compared instead).
  std::vector<std::pair<const char*, std::function<void()>>> edits() {
    // Built once per test, but the lambdas capture this, so each run draws from the generator and
    // current hole as they stand at that moment.
    return {
        {"header box",
         [this] {
           const HeaderField fields[] = {HeaderField::工程名称, HeaderField::施工桩长,
                                         HeaderField::开孔日期, HeaderField::检测};
           static_cast<void>(applyHeaderBox(project, current, fields[pick(4)],
                                            pick(2) ? word() : std::to_string(pick(30)) + ".5"));
         }},
        {"scale box",
         [this] { applyScaleBox(project, current, "1:" + std::to_string(50 * (1 + pick(4)))); }},
        {"add layer",
         [this] {
           // The id argument is 0 here and the row's own id in "change layer"; the last field
           // alternates between the two weathering kinds.
           static_cast<void>(saveLayer(project, prompt, current.孔号, 0,
                     {std::to_string(pick(9)), std::to_string(depth()), word(), "90", word(),
                      pick(2) ? "桩身" : "沉渣"}));
         }},
        {"change layer",
         [this] {
           // Kept in a named local because any() refuses a temporary vector.
           const auto rows = layers();
           if (const LayerRecord* l = any(rows))
             static_cast<void>(saveLayer(project, prompt, current.孔号, l->id,
                       {l->层号 + "a", std::to_string(depth()), word(), "", l->岩性花纹, "中风化"}));
         }},
        {"delete layer",
         [this] {
           const auto rows = layers();
           if (const LayerRecord* l = any(rows)) static_cast<void>(removeLayer(project, l->id));
         }},
        {"add sample",
         [this] {
           // Top is drawn once so the bottom is always 0.3 below it.
           const float top = depth();
           static_cast<void>(saveSample(project, prompt, current.孔号, 0,
                      {"S" + std::to_string(pick(99)), std::to_string(top),
                       std::to_string(top + 0.3f), std::to_string(pick(500) / 10.0), pick(2) ? "砼样" : "岩样"}));
         }},
        {"change sample",
         [this] {
           const auto rows = samples();
           if (const SampleRecord* s = any(rows))
             static_cast<void>(saveSample(project, prompt, current.孔号, s->id,
                        {s->样号, std::to_string(s->顶深度), std::to_string(s->底深度 + 0.1f), "33.3", s->类型}));
         }},
        {"delete sample",
         [this] {
           const auto rows = samples();
           if (const SampleRecord* s = any(rows)) {
             // A second Yes, for the delete confirmation, behind the one queued before every run.
             prompt.answers.push_back(Answer::Yes);
             static_cast<void>(deleteSample(project, prompt, s->id));
           }
         }},
        {"add test",
         [this] {
           const float top = depth();
           static_cast<void>(saveTest(project, prompt, current.孔号, 0,
                    {std::to_string(top), std::to_string(top + 0.3f), std::to_string(pick(60)), "12.5"}));
         }},
        {"change test",
         [this] {
           const auto rows = tests();
           if (const SampleRecord* t = any(rows))
             static_cast<void>(saveTest(project, prompt, current.孔号, t->id,
                      {std::to_string(t->顶深度), std::to_string(t->底深度), "7", ""}));
         }},
        {"delete test",
         [this] {
           const auto rows = tests();
           if (const SampleRecord* t = any(rows)) {
             prompt.answers.push_back(Answer::Yes);
             static_cast<void>(deletePenetrationTest(project, prompt, t->id));
           }
         }},
        {"add hole",
         [this] { static_cast<void>(addHole(session, "N" + std::to_string(pick(1000)), pick(2) == 0)); }},
        {"rename hole",
         [this] { static_cast<void>(renameHole(session, current.孔号 + "-" + std::to_string(pick(9)))); }},
        {"delete hole",
         [this] {
           // Skipped at two holes or fewer, so at least two remain after any deletion and
           // chooseHole always finds a hole.
           if (order.size() <= 2) return;
           prompt.answers.push_back(Answer::Yes);
           static_cast<void>(deleteHole(session, current.孔号, pick(2) == 0));
         }},
        {"data retrieval", [this] { static_cast<void>(runDataRetrieval(session)); }},
        {"import holes",
         [this] {
           SqlDatabase source;
           // An ASSERT here returns only from the lambda; the failure is still recorded for the
           // test.
           ASSERT_TRUE(openImportSource(source, dir.path("source.gcs"), project));
           const auto& numbers = demoHoleNumbers();
           // One random number, plus the last one half the time; both can be the same number.
           std::vector<std::string> chosen = {numbers[static_cast<std::size_t>(pick(static_cast<int>(numbers.size())))]};
           if (pick(2)) chosen.push_back(numbers.back());
           const ImportResult r = importHoles(project, source, chosen);
           showLastImported(session, r);
         }},
        {"import table",
         [this] {
           appendReportRows(project, pick(2) ? ReportTable::Construction : ReportTable::Conclusions,
                            {{"P" + std::to_string(pick(50)), "0.8", "12"}, {"P9", word()}});
         }},
        {"report row",
         [this] {
           // Cases 0 to 2 add, change or delete a row; 3 moves the first construction row down
           // only when there are two; 4 sorts.
           const ReportTable table = pick(2) ? ReportTable::Construction : ReportTable::Conclusions;
           std::vector<ReportRow> rows;
           loadReportRows(project, table, rows);
           const ReportRow* row = any(rows);
           switch (pick(5)) {
             case 0: addReportRow(project, table, {"P" + std::to_string(pick(50)), "1.00"}); break;
             case 1: if (row) changeReportRow(project, table, row->id, {row->cells[0], word()}); break;
             case 2:
               if (row) {
                 prompt.answers.push_back(Answer::Yes);
                 deleteReportRow(project, table, *row);
               }
               break;
             case 3:
               if (table == ReportTable::Construction && rows.size() > 1)
                 moveConstructionRow(project, rows, 0, 1);
               break;
             default: sortConstructionRows(project); break;
           }
         }},
        {"pile grouping",
         [this] {
           // When no rows come back, an empty list is saved instead, which exercises the
           // tested-pile save with nothing to group.
           std::vector<PileRow> rows = plainHoleRows(session).value_or(std::vector<PileRow>{});
           if (rows.size() > 1) {
             PileGrouping grouping(rows);
             // Rows 0 and 1 are merged under a random pile name.
             grouping.merge({0, 1}, "P" + std::to_string(pick(20)));
             grouping.save(project);
           } else {
             saveTestedPiles(project, rows);
           }
         }},
        {"overview",
         [this] {
           // One value per overview box, each a random text.
           std::vector<std::string> values(kOverviewBoxes);
           for (auto& v : values) v = word();
           saveOverview(project, values);
         }},
        {"settings",
         [this] {
           SettingsForm form = loadSettingsForm(project);
           // Gives tolerances such as "3.25"; the rounding also switches, so the form usually
           // differs from what is stored.
           form.sampleTolerance = std::to_string(pick(5)) + ".25";
           form.chooseRounding(pick(2) ? Rounding::HalfUp : Rounding::None);
           confirmSettingsForm(project, prompt, form);
         }},
    };
  }

  // Default-seeded here and reseeded per seed, so each seed's sequence repeats exactly.
  std::mt19937 rng;
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
};

// Each seed continues from where the previous one ended and was saved, so later seeds edit a
// project already changed.
TEST_F(UndoProperty, RandomEditsUndoAndRedoExactly) {
  const auto kinds = edits();
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng.seed(seed);
    const std::string start = dump();
    // states[k] is the dump after the k-th recorded step and names[k-1] names that step; refused
    // edits add to neither.
    std::vector<std::string> states = {start};
    std::vector<std::string> names;
    // Thirty attempts; refused ones are skipped, which is why only more than ten states are
    // required later.
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(chooseHole());
      // Choosing a hole only reads, so the tables must still match the last recorded state.
      ASSERT_EQ(dump(), states.back()) << "reading makes no change";
      const auto& [kind, run] = kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))];
      SCOPED_TRACE(kind);
      // Counted before the run so a refused edit can be told apart from a recorded one.
      const std::size_t stepsBefore = project.history().undoCount();
      // Random depths can lie far below a random pile length, and the editors then ask
      // first: the user says yes.
      prompt.answers.push_back(Answer::Yes);
      run();
      // Answers the edit did not use are dropped, so none is taken by a question in the next edit.
      prompt.answers.clear();
      const std::string after = dump();
      if (project.history().undoCount() == stepsBefore) {
        // Refused input, or an edit that changed nothing: no step and no change.
        EXPECT_EQ(after, states.back());
        continue;
      }
      ASSERT_EQ(project.history().undoCount(), stepsBefore + 1) << "one step per edit";
      EXPECT_NE(project.history().undoName(), history_text::kUnnamed) << "every edit names its step";
      // A new step discards anything redoable.
      EXPECT_FALSE(project.history().canRedo());
      // Undo then redo is the identity, at every step.
      ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
      ASSERT_EQ(dump(), states.back());
      ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
      ASSERT_EQ(dump(), after);
      // Recorded only after the undo/redo round trip has shown this state can be rebuilt.
      states.push_back(after);
      names.push_back(project.history().undoName());
    }
    ASSERT_GT(states.size(), 10u);
    // Walks back from the newest state: with 12 states, i runs 11..1 and each undo must restore
    // states[i-1] and carry the name of the step that made states[i].
    for (std::size_t i = states.size() - 1; i > 0; --i) {
      EXPECT_EQ(project.history().undoName(), names[i - 1]);
      ASSERT_EQ(project.undo().outcome, StepOutcome::Done);
      ASSERT_EQ(dump(), states[i - 1]) << "undoing " << names[i - 1];
    }
    // Undo must stop exactly at the state saved in SetUp or at the end of the previous seed.
    EXPECT_FALSE(project.history().canUndo());
    EXPECT_EQ(dump(), start);
    EXPECT_FALSE(project.isChanged()) << "back at the saved state";
    while (project.history().canRedo()) ASSERT_EQ(project.redo().outcome, StepOutcome::Done);
    EXPECT_EQ(dump(), states.back());
    // No prompt during the whole seed may carry the failed-undo, failed-redo or failed-write
    // message.
    for (const std::string& text : prompt.texts()) {
      EXPECT_EQ(text.find("无法撤销"), std::string::npos) << text;
      EXPECT_EQ(text.find("无法重做"), std::string::npos) << text;
      EXPECT_EQ(text.find("数据未能写入"), std::string::npos) << text;
    }
    // The next seed starts from here, saved.
    ASSERT_TRUE(project.save());
    // Cleared after saving so the next seed's full undo stops at this point.
    project.history().clear();
  }
}

}  // namespace
}  // namespace corvane
