/*
 * Builds the SQL for the three lists from the schema's columns, turns each record into the cell
 * texts of its list, and gathers the items of the hole tree and the layer-number tree. Both trees
 * refresh the session's HoleOrder before they use it. The layer-number tree can then start
 * runDataRetrieval, which reassigns sample layers and page counts for every hole inside one
 * EditScope and marks 校对 as done. Reads report a broken-off recordset through a failed flag and
 * keep the rows read before the break.
 */
#include "records/data_lists.h"

#include <set>

#include "common/numbers.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "records/record_edits.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {
namespace {

// The columns of a table in the positions its record reader expects: id, then the rest
// in creation order. Named, so that a file whose columns stand otherwise reads right.
std::string selectFrom(const char* table) {
  // Column positions follow schema::table rather than the file's own layout, so the record readers
  // find each field where they expect it.
  std::string sql = "select id";
  for (const std::string& column : schema::table(table).columns) sql += ", " + column;
  return sql + " from " + table;
}

// A layer number as the tree shows it: stored numbers as their text, and no value at all
// as the empty text, so that those records are found under the empty item.
constexpr const char* kLayerNumberText = "cast(ifnull(层号, '') as text)";

std::string listQuery(ListType type, ListKind kind) {
  const bool byHole = kind == ListKind::Hole;
  // Both views bind a single parameter; the layer-number view compares the cast text, so a key of
  // "" also matches a null 层号.
  const std::string where = byHole ? std::string(" where 孔号=?")
                                   : std::string(" where ") + kLayerNumberText + "=?";
  switch (type) {
    case ListType::Layers:
      // Ties on depth fall back to id, so rows keep the same order between reads.
      return selectFrom(schema::kLayers) + where +
             (byHole ? " order by 层底深度, id" : " order by 孔号, 层底深度, id");
    case ListType::Samples:
      // Samples and tests share one table and differ only in the kind condition; across holes they
      // sort by 底深度, within one hole by 顶深度.
      return selectFrom(schema::kSamples) + where + " and " + sampleKindCondition(SampleKind::Test, true) +
             (byHole ? " order by 顶深度, id" : " order by 孔号, 底深度, id");
    case ListType::Tests:
      return selectFrom(schema::kSamples) + where + " and " + sampleKindCondition(SampleKind::Test) +
             (byHole ? " order by 顶深度, id" : " order by 孔号, 底深度, id");
  }
  // A value outside the enum yields an empty query.
  return {};
}

// A cell holds one line: the description's line breaks show as blanks.
std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A CR LF pair gives one blank and a lone CR or LF gives one each, so "a\r\nb\nc" becomes "a b
  // c".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}


}  // namespace

const ListDefinition& listDefinition(ListType type) {
  using A = ColumnAlign;
  // The trailing list is filterColumns, pointing at 孔号 and 岩土描述; width 0 keeps the id column
  // hidden.
  static const ListDefinition layers{"分层", " 分层列表", "FCLBK",
                               {{"id", A::Left, 0},
                                {"孔号", A::Centre, 90},
                                {"层号", A::Centre, 50},
                                {"层底深度", A::Centre, 70},
                                {"岩土描述", A::Left, 288},
                                {"采取率", A::Centre, 60},
                                {"岩性花纹", A::Centre, 70},
                                {"属性", A::Centre, 70}},
                               {1, 4}};
  static const ListDefinition samples{"取样", " 取样列表", "QYLBK",
                                {{"id", A::Left, 0},
                                 {"孔号", A::Left, 90},
                                 {"层号", A::Centre, 60},
                                 {"样品编号", A::Centre, 100},
                                 {"取样顶深度", A::Centre, 90},
                                 {"取样底深度", A::Centre, 90},
                                 {"抗压强度", A::Centre, 70},
                                 {"取样类型", A::Centre, 70}},
                                {1}};
  static const ListDefinition tests{"标贯", " 标贯列表", "BGLBK",
                              {{"id", A::Left, 0},
                               {"孔号", A::Left, 90},
                               {"层号", A::Centre, 60},
                               {"标贯顶深度", A::Centre, 80},
                               {"标贯底深度", A::Centre, 80},
                               {"实测击数", A::Centre, 70},
                               {"校正击数", A::Centre, 70}},
                              {1}};
  // Layers, and any value outside the enum, fall through to the layer list.
  switch (type) {
    case ListType::Samples: return samples;
    case ListType::Tests: return tests;
    case ListType::Layers: break;
  }
  return layers;
}

std::string listTitle(ListType type, const std::string& key) {
  // The suffix carries its own leading blank, so key "ZK1" gives "ZK1 分层列表".
  return key + listDefinition(type).titleSuffix;
}

// The depth is shown to two decimals, a 采取率 of "95" shows as "95%", and the weathering grade fills
// the 属性 column.
std::vector<std::string> layerCells(const LayerRecord& l) {
  // An empty recovery stays empty rather than a lone "%".
  return {std::to_string(l.id), l.孔号,        l.层号,
          fixed(l.层底深度, 2),  oneLine(l.描述), l.采取率.empty() ? std::string() : l.采取率 + "%",
          l.岩性花纹,           l.风化程度};
}

std::vector<std::string> sampleCells(const SampleRecord& s) {
  // A missing strength, flagged by 抗压强度Empty, shows blank rather than 0.00.
  return {std::to_string(s.id),
          s.孔号,
          s.层号,
          s.样号,
          fixed(s.顶深度, 2),
          fixed(s.底深度, 2),
          s.抗压强度Empty ? std::string() : fixed(s.抗压强度, 2),
          s.类型};
}

std::vector<std::string> testCells(const SampleRecord& t) {
  // 实测击数 is shown without decimals, while 校正击数 goes through shortestText.
  return {std::to_string(t.id), t.孔号, t.层号, fixed(t.顶深度, 2), fixed(t.底深度, 2),
          fixed(t.实测击数, 0), shortestText(t.校正击数)};
}

ListRows listRows(ProjectDatabase& project, ListType type, const ListKey& key) {
  ListRows out;
  // key.key is bound as the one parameter of the list query's where clause.
  SqlRecordset rs = project.query(listQuery(type, key.kind), {key.key});
  while (rs.next()) {
    ListRow row;
    // Layers have their own reader; samples and tests both read as SampleRecord and differ only in
    // their cells.
    if (type == ListType::Layers) {
      const LayerRecord l = LayerRecord::fromRow(rs);
      row.id = l.id;
      row.cells = layerCells(l);
    } else {
      const SampleRecord s = SampleRecord::fromRow(rs);
      row.id = s.id;
      row.cells = type == ListType::Samples ? sampleCells(s) : testCells(s);
    }
    out.rows.push_back(std::move(row));
  }
  // This is checked after the loop, so a read that broke off still returns the rows read before
  // the break.
  out.failed = !rs.isValid() || rs.failed();
  return out;
}

std::vector<std::string> holeTreeItems(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  // An order that could not be read is empty: the tree shows no holes rather than some.
  if (!order.refresh(project)) return {};
  return order.numbers();
}

LayerNumberTree layerNumberTreeItems(ProjectSession& session, Prompt& prompt) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  LayerNumberTree tree;
  SqlRecordset rs = project.query(std::string("select distinct ") + kLayerNumberText + " from " +
                                  schema::kLayers);
  // seen keeps each text once; missing records that some layer had no number, which still becomes
  // the empty item.
  std::set<std::string> seen;
  bool missing = false;
  while (rs.next()) {
    std::string number = rs.text(0);
    if (number.empty()) missing = true;
    if (seen.insert(number).second) tree.items.push_back(std::move(number));
  }
  tree.failed = !rs.isValid() || rs.failed();
  // The read failure is told before the missing-number notice, and the items are sorted either
  // way.
  if (tree.failed) prompt.error(kListReadFailed);
  if (missing) prompt.inform(kLayerNumberMissing);
  tree.items = naturalOrder(std::move(tree.items));
  // A failed refresh is reported only when the read has not already reported one, so the user sees
  // one error.
  if (!order.refresh(project)) {
    // The items stand; only the order, and the retrieval that needs it, are missing.
    if (!tree.failed) prompt.error(kListReadFailed);
  } else if (project.setting(kProofreadSetting) == kNotProofread) {
    // The retrieval tells its own failure; the tree is what it is either way.
    static_cast<void>(runDataRetrieval(session));
  }
  return tree;
}

ListRefresh refreshAfterChange(ListType changed, ListKind kind) {
  // A layer change rebuilds the tree only in the layer-number view and refreshes all three lists
  // in kTiledLists order: Tests, Samples, Layers.
  if (changed == ListType::Layers)
    return {kind == ListKind::LayerNumber, {kTiledLists.begin(), kTiledLists.end()}};
  // A sample or test change leaves the tree and the other lists alone.
  return {false, {changed}};
}

bool deleteFromList(ProjectDatabase& project, Prompt& prompt, ListType type, std::int64_t id) {
  // Id 0 returns before any question is asked.
  if (id == 0) return false;
  switch (type) {
    case ListType::Layers: return deleteLayerAsked(project, prompt, id);
    case ListType::Samples: return deleteSample(project, prompt, id);
    case ListType::Tests: return deletePenetrationTest(project, prompt, id);
  }
  return false;
}

bool runDataRetrieval(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  // The UndoStep and a single EditScope wrap the whole retrieval, so the per-hole writes are kept
  // or dropped together.
  UndoStep step(project, kDataRetrievalStep);
  EditScope edit(project);
  // Without the holes nothing is retrieved, and 校对 must not say it was.
  if (!order.refresh(project)) {
    // The scope is failed with the database's message, so commit keeps nothing and the call
    // returns false.
    edit.fail(project.db().errorMessage());
    return edit.commit();
  }
  // For each hole, sample layers are assigned before its page count is recomputed.
  for (const std::string& hole : order.numbers()) {
    assignSampleLayers(project, hole);
    recomputePageCount(project, hole);
  }
  // 校对 is written last inside the same edit, so it is kept only together with every hole's writes.
  project.writeSetting(kProofreadSetting, kProofread);
  return edit.commit();
}

// For example, dataRetrievalDone(12) gives "数据检索完成：12个钻孔。".
std::string dataRetrievalDone(int holes) {
  return "数据检索完成：" + std::to_string(holes) + "个钻孔。";
}

}  // namespace corvane
