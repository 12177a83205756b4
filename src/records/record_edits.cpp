/*
 * Checks what the layer, sample and penetration-test windows hold, writes the rows of the layer
 * and sample tables, and keeps each hole's derived values, counts and sample layer numbers in
 * step. Each save or delete opens an EditScope named after the step and commits it last, so the
 * follow-up updates (touchHole, afterLayerChange or a recount, assignSampleLayers) belong to the
 * same edit. Reads go through readRows, which gives every row or none. The list loaders turn a
 * broken read into a told error and an empty list. Checks that need every row refuse to save
 * instead. Input is checked in a fixed order, and only the first refusal is warned.
 */
#include "records/record_edits.h"

#include <functional>

#include "common/name_text.h"
#include "common/numbers.h"
#include "common/text.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/log_rules.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {
namespace {

// Every row of a select, or nothing when a step failed: never a partial list.
template <typename Row>
std::optional<std::vector<Row>> readRows(SqlRecordset rs) {
  // An invalid recordset gives nothing rather than an empty list, so callers can tell a failed
  // read from a hole with no rows.
  if (!rs.isValid()) return std::nullopt;
  std::vector<Row> out;
  while (rs.next()) out.push_back(Row::fromRow(rs));
  // next() stops both at the end and on a step error; failed() tells the two apart, and rows
  // gathered before a failure are dropped.
  if (rs.failed()) return std::nullopt;
  return out;
}

// The rows for a window's list; a read that broke off is told, and shows no rows.
template <typename Row>
std::vector<Row> rowsOrTold(ProjectDatabase& project, SqlRecordset rs) {
  auto rows = readRows<Row>(std::move(rs));
  // The error goes through the project's own prompt, once per read, and the caller gets an empty
  // list.
  if (!rows) project.prompt().error(editor_text::kReadFailed);
  return rows.value_or(std::vector<Row>{});
}

// The rows are bound by 孔号 and come shallowest first; assignSampleLayers and the duplicate check
// both read this order.
std::string layersOfHole() {
  return schema::selectRows(schema::kLayers) + " where 孔号=? order by 层底深度";
}

// The first field, in the window's order, whose text is no number.
std::optional<std::string> firstNumberError(
    std::initializer_list<std::pair<const std::string&, const char*>> fields) {
  // Fields are checked in the order given, so only the earliest bad box is named; an empty list
  // gives no error.
  for (const auto& [text, name] : fields)
    if (auto why = notANumberError(text, name)) return why;
  return std::nullopt;
}

using Recount = void (*)(ProjectDatabase&, const std::string&);

// " (ZK1)": the hole a step's name ends with.
std::string ofHole(const std::string& holeNumber) { return " (" + shownName(holeNumber) + ")"; }

// A layer in a step's name: its number, or its bottom depth when it has none.
std::string layerLabel(const std::string& number, float depth) {
  // A layer with a blank number at depth 8.5 is named "8.50m".
  return isBlank(number) ? fixed(depth, 2) + "m" : shownName(number);
}

// A test has no sample number, so its interval names it: top 3 and bottom 3.3 give "3.00～3.30".
std::string testLabel(float top, float bottom) { return fixed(top, 2) + "～" + fixed(bottom, 2); }

// After a row of 取样标贯表 was written or deleted: the hole's time stamp and counts.
void afterRecordChange(ProjectDatabase& project, const std::string& holeNumber, Recount recount) {
  // The hole is touched first, then its counts are stored; both run inside the caller's edit.
  touchHole(project, holeNumber);
  recount(project, holeNumber);
}

// Deletes a row of 取样标贯表 once the user answers Yes to the question made from it.
bool deleteAsked(ProjectDatabase& project, Prompt& prompt, std::int64_t id,
                 const std::function<std::string(const SampleRecord&)>& question,
                 const std::string& kind, Recount recount) {
  // An id of 0 is turned away before any read or question.
  if (id == 0) return false;
  // loadRecord tells a broken read itself; a row that is not there returns false silently.
  const auto record = loadRecord(project, id);
  if (!record) return false;
  if (prompt.ask(question(*record), Buttons::YesNo, Icon::Warning) != Answer::Yes) return false;
  // Tests are named by their interval and every other kind by its sample number.
  const std::string label = record->kind() == SampleKind::Test
                                ? testLabel(record->顶深度, record->底深度)
                                : shownName(record->样号);
  // The step name is built before the delete from the row read above, because the row is gone
  // after it.
  EditScope edit(project, "删除" + kind + " " + label + ofHole(record->孔号));
  // As in the saves, the outcome of the whole step is what edit.commit() returns.
  project.write(std::string("DELETE FROM [") + schema::kSamples + "] WHERE id=?",
                {static_cast<long long>(id)});
  afterRecordChange(project, record->孔号, recount);
  return edit.commit();
}

// The hole's constructed pile length; 0 when it is not known (or cannot be read, in which
// case the save that follows tells the failure).
float constructedLength(ProjectDatabase& project, const std::string& holeNumber) {
  // Several rows of one 孔号 resolve to the one with the lowest id. No row, or a read that failed,
  // gives 0.
  SqlRecordset rs = project.query(std::string("select 施工桩长 from ") + schema::kHoles +
                                      " where 孔号=? order by id",
                                  {holeNumber});
  return rs.next() ? rs.real(0) : 0.0f;
}

// A depth far below the pile is kept only when the user confirms it.
bool depthConfirmed(ProjectDatabase& project, Prompt& prompt, const std::string& holeNumber,
                    const char* field, float depth) {
  // When farBelowPileQuestion returns nothing, the depth is kept without asking.
  const auto question = farBelowPileQuestion(field, depth, constructedLength(project, holeNumber));
  // Only Yes keeps the depth; any other answer refuses the save.
  return !question || prompt.ask(*question, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

}  // namespace

// ---- Layers ----

std::vector<LayerRecord> loadLayers(ProjectDatabase& project, const std::string& holeNumber) {
  return rowsOrTold<LayerRecord>(project, project.query(layersOfHole(), {holeNumber}));
}

std::optional<LayerRecord> loadLayer(ProjectDatabase& project, std::int64_t id) {
  // Only the first row is used.
  auto layers = rowsOrTold<LayerRecord>(
      project, project.query(schema::selectRows(schema::kLayers) + " where id=?",
                             {static_cast<long long>(id)}));
  if (layers.empty()) return std::nullopt;
  return layers.front();
}

bool saveLayer(ProjectDatabase& project, Prompt& prompt,
               const std::string& holeNumber, std::int64_t id, const LayerInput& input) {
  // Letters in a number box are refused, never stored as 0.
  if (auto notNumber = notANumberError(input.depthText, "层底深度")) {
    prompt.warn(*notNumber);
    return false;
  }
  // This runs only after the number check, so depthValue only sees text that is a number.
  const float depth = depthValue(input.depthText);
  // A depth equal to 0 counts as not entered.
  if (sameDepth(depth, 0)) {
    prompt.warn(editor_text::kEnterLayerDepth);
    return false;
  }
  if (depth < 0) {
    prompt.warn(editor_text::kNegativeDepth);
    return false;
  }
  // The check for a taken depth needs every layer: a read that broke off saves nothing.
  const auto layers = readRows<LayerRecord>(project.query(layersOfHole(), {holeNumber}));
  if (!layers) {
    prompt.error(editor_text::kReadFailed);
    return false;
  }
  // When editing, the layer's own id is passed so its present depth does not count as taken; a new
  // layer passes -1 instead.
  if (hasDuplicateDepth(*layers, depth, id > 0 ? id : -1)) {
    prompt.error(editor_text::kLayerExists);
    return false;
  }
  // The question comes after every silent check, so the user is only asked about input that would
  // otherwise be saved.
  if (!depthConfirmed(project, prompt, holeNumber, "层底深度", depth)) return false;
  const std::string description = storedDescription(input.描述);
  // A new layer with number blank at 8.5 gives a step named "增加分层 8.50m" followed by its hole.
  EditScope edit(project, (id <= 0 ? "增加分层 " : "修改分层 ") + layerLabel(input.层号, depth) +
                              ofHole(holeNumber));
  if (id <= 0) {
    // 孔号 is bound last to match the column list; ti comes from schema::kNow inside the statement.
    project.write(
        std::string("INSERT INTO ") + schema::kLayers +
            " (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, " + schema::kNow + ")",
        {input.层号, depth, description, input.采取率, input.岩性花纹, input.风化程度, holeNumber});
  } else {
    project.write(
        std::string("UPDATE ") + schema::kLayers +
            " SET 层号=?, 层底深度=?, 描述=?, 采取率=?, 岩性花纹=?, 风化程度=?, " + schema::kStampTi +
            " WHERE id=?",
        {input.层号, depth, description, input.采取率, input.岩性花纹, input.风化程度,
         static_cast<long long>(id)});
  }
  // Both follow-ups run inside this edit, so undoing the step reverts the layer together with the
  // values derived from it.
  touchHole(project, holeNumber);
  afterLayerChange(project, holeNumber);
  // A refused write has been told; the window keeps what was typed.
  return edit.commit();
}

// It opens no edit and touches no hole; removeLayer supplies both.
bool deleteLayer(ProjectDatabase& project, std::int64_t id) {
  return project.write(std::string("DELETE FROM [") + schema::kLayers + "] WHERE id=?",
                       {static_cast<long long>(id)});
}

bool removeLayer(ProjectDatabase& project, std::int64_t id) {
  // The layer is read first for the step name and for the hole to touch and bring up to date.
  const auto layer = loadLayer(project, id);
  if (!layer) return false;
  EditScope edit(project,
                 "删除分层 " + layerLabel(layer->层号, layer->层底深度) + ofHole(layer->孔号));
  // The single statement runs inside the named edit; commit decides the outcome.
  deleteLayer(project, id);
  touchHole(project, layer->孔号);
  afterLayerChange(project, layer->孔号);
  return edit.commit();
}

bool deleteLayerAsked(ProjectDatabase& project, Prompt& prompt, std::int64_t id) {
  const auto layer = loadLayer(project, id);
  if (!layer) return false;
  // removeLayer reads the layer again, so a layer gone between question and answer deletes
  // nothing.
  if (prompt.ask(editor_text::kAskDeleteLayer + fixed(layer->层底深度, 2) + "m)",
                 Buttons::YesNo, Icon::Warning) != Answer::Yes)
    return false;
  return removeLayer(project, id);
}

bool afterLayerChange(ProjectDatabase& project, const std::string& holeNumber) {
  // This edit is unnamed, so it is meant to nest inside the caller's named step.
  EditScope edit(project);
  // The page count comes last because it follows 终孔深度, which this first step recomputes from the
  // layers.
  recomputeDerivedValues(project, holeNumber);
  assignSampleLayers(project, holeNumber);
  recomputePageCount(project, holeNumber);
  return edit.commit();
}

// ---- Samples and penetration tests ----

std::optional<std::vector<SampleRecord>> readSamples(ProjectDatabase& project,
                                                     const std::string& holeNumber) {
  // The condition and order are the shared sampleRowsWhere and kSampleRowsOrder, so this agrees
  // with reads of many holes at once.
  return readRows<SampleRecord>(project.query(
      schema::selectRows(schema::kSamples) + " where 孔号=? and " + sampleRowsWhere() +
          " order by " + kSampleRowsOrder,
      {holeNumber}));
}

std::vector<SampleRecord> loadSamples(ProjectDatabase& project, const std::string& holeNumber) {
  // This works like rowsOrTold, but through readSamples, so both share one query.
  auto rows = readSamples(project, holeNumber);
  if (!rows) project.prompt().error(editor_text::kReadFailed);
  return rows.value_or(std::vector<SampleRecord>{});
}

std::vector<SampleRecord> loadTests(ProjectDatabase& project, const std::string& holeNumber) {
  // The 类型 condition comes from sampleKindCondition, never from typed text.
  return rowsOrTold<SampleRecord>(
      project, project.query(schema::selectRows(schema::kSamples) +
                                 " where 孔号=? and " + sampleKindCondition(SampleKind::Test) +
                                 " order by 顶深度",
                             {holeNumber}));
}

std::optional<SampleRecord> loadRecord(ProjectDatabase& project, std::int64_t id) {
  // Only the first row is used; none gives nullopt.
  auto rows = rowsOrTold<SampleRecord>(
      project, project.query(schema::selectRows(schema::kSamples) + " where id=?",
                             {static_cast<long long>(id)}));
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

bool assignSampleLayers(ProjectDatabase& project, const std::string& holeNumber) {
  EditScope edit(project);
  // Both lists are read before any write. If either read fails, the edit fails with the database's
  // message.
  const auto layers = readRows<LayerRecord>(project.query(layersOfHole(), {holeNumber}));
  const auto records = readRows<SampleRecord>(project.query(
      schema::selectRows(schema::kSamples) + " where 孔号=? order by 底深度", {holeNumber}));
  if (!layers || !records) {
    // A failed edit is committed so it ends; commit then reports false.
    edit.fail(project.db().errorMessage());
    return edit.commit();
  }
  // Each layer owns depths in (previous bottom, its bottom]. With bottoms at 2 and 5, a record
  // ending at 2 gets the first layer, one at 2.01 the second, and one at 0 or 5.5 keeps its 层号.
  float lower = 0;
  for (const auto& layer : *layers) {
    const float upper = layer.层底深度;
    for (const auto& r : *records) {
      if (lower < r.底深度 && r.底深度 <= upper)
        project.write(std::string("UPDATE ") + schema::kSamples + " SET 层号=? WHERE id=?",
                      {layer.层号, static_cast<long long>(r.id)});
    }
    // Layers come sorted by bottom depth, so the intervals follow one another without overlap.
    lower = upper;
  }
  return edit.commit();
}

void sampleCounts(ProjectDatabase& project, const std::string& holeNumber) {
  // Each kind is counted on its own; rows of an Other type fall in neither count.
  storeSampleCount(project, holeNumber, sampleKindText(SampleKind::Concrete));
  storeSampleCount(project, holeNumber, sampleKindText(SampleKind::Rock));
}

void testCount(ProjectDatabase& project, const std::string& holeNumber) {
  storeSampleCount(project, holeNumber, sampleKindText(SampleKind::Test));
}

// The end of a sample or test edit: refused input is told; otherwise the row of 取样标贯表
// is inserted for the hole (id 0) or updated, and the hole's stamp, counts and sample
// layers follow, all or nothing.
bool writeSampleRow(ProjectDatabase& project, Prompt& prompt,
                    const std::optional<std::string>& refusal, const std::string& holeNumber,
                    std::int64_t id, std::initializer_list<const char*> columns,
                    std::vector<BindValue> values, Recount recount, const std::string& stepName) {
  // A refusal is warned before any edit is opened, so nothing is written.
  if (refusal) {
    prompt.warn(*refusal);
    return false;
  }
  // Each piece ends in ", " so the fixed tail follows directly. Columns {a, b} give "INSERT … (a,
  // b, 孔号, ti) VALUES (?, ?, ?, kNow)" or "SET a=?, b=?, " then the ti stamp.
  std::string names, marks, assignments;
  for (const char* column : columns) {
    names += std::string(column) + ", ";
    marks += "?, ";
    assignments += std::string(column) + "=?, ";
  }
  EditScope edit(project, stepName);
  if (id <= 0) {
    // 孔号 is appended after the columns' values to match its placeholder after theirs.
    values.emplace_back(holeNumber);
    project.write(std::string("INSERT INTO ") + schema::kSamples + " (" + names + "孔号, ti) VALUES (" +
                      marks + "?, " + schema::kNow + ")",
                  values);
  } else {
    // The id binds the WHERE placeholder, which comes after every assignment.
    values.emplace_back(static_cast<long long>(id));
    project.write(std::string("UPDATE ") + schema::kSamples + " SET " + assignments +
                      schema::kStampTi + " WHERE id=?",
                  values);
  }
  afterRecordChange(project, holeNumber, recount);
  // This runs after the write because a new or changed bottom depth may now lie in another layer.
  assignSampleLayers(project, holeNumber);
  // A refused write has been told; the window keeps what was typed.
  return edit.commit();
}

bool saveSample(ProjectDatabase& project, Prompt& prompt,
                const std::string& holeNumber, std::int64_t id, const SampleInput& input) {
  // Missing boxes get an OK box rather than a warning; strength may be left empty.
  if (isBlank(input.样号) || isBlank(input.topText) || isBlank(input.bottomText)) {
    prompt.ask(editor_text::kIncompleteSample, Buttons::Ok, Icon::None);
    return false;
  }
  auto refusal = firstNumberError({{input.topText, "顶深度"},
                                   {input.bottomText, "底深度"},
                                   {input.strengthText, "强度"}});
  // The numbers are converted even when a box was refused; writeSampleRow then warns and stores
  // nothing.
  const float top = depthValue(input.topText);
  const float bottom = depthValue(input.bottomText);
  const float strength = depthValue(input.strengthText);
  // Each check runs only while no earlier one refused, so the user sees a single message.
  if (!refusal) refusal = intervalError(top, bottom);
  if (!refusal) refusal = negativeValueError(strength, "强度");
  // When the user answers No to the depth question, the save ends without a further message.
  if (!refusal && !depthConfirmed(project, prompt, holeNumber, "取样底深度", bottom)) return false;
  // The column names and the values are in the same order; 类型 is stored as the input holds it.
  return writeSampleRow(project, prompt, refusal, holeNumber, id,
                        {"样号", "顶深度", "底深度", "抗压强度", "类型"},
                        {input.样号, top, bottom, strength, input.类型}, sampleCounts,
                        (id <= 0 ? "增加取样 " : "修改取样 ") + shownName(input.样号) +
                            ofHole(holeNumber));
}

bool deleteSample(ProjectDatabase& project, Prompt& prompt, std::int64_t id) {
  return deleteAsked(
      project, prompt, id,
      // Named with its hole: a list of one layer number holds the samples of every hole.
      [](const SampleRecord& r) {
        return "是否删除钻孔" + shownName(r.孔号) + "的取样：" + r.样号 + "？";
      },
      "取样",
      sampleCounts);
}

bool saveTest(ProjectDatabase& project, Prompt& prompt,
              const std::string& holeNumber, std::int64_t id, const TestInput& input) {
  // 校正击数 may be left empty.
  if (isBlank(input.topText) || isBlank(input.bottomText) || isBlank(input.blowsText)) {
    prompt.ask(editor_text::kIncompleteTest, Buttons::Ok, Icon::None);
    return false;
  }
  auto refusal = firstNumberError({{input.topText, "顶深度"},
                                   {input.bottomText, "底深度"},
                                   {input.blowsText, "实测击数"},
                                   {input.correctedText, "校正击数"}});
  const float top = depthValue(input.topText);
  const float bottom = depthValue(input.bottomText);
  const int blows = wholeBlowCount(input.blowsText);
  const float corrected = depthValue(input.correctedText);
  if (!refusal) refusal = intervalError(top, bottom);
  // The whole blow count is cast so it shares the float check for negative values.
  if (!refusal) refusal = negativeValueError(static_cast<float>(blows), "击数");
  if (!refusal) refusal = negativeValueError(corrected, "击数");
  if (!refusal && !depthConfirmed(project, prompt, holeNumber, "标贯底深度", bottom)) return false;
  return writeSampleRow(project, prompt, refusal, holeNumber, id,
                        {"类型", "顶深度", "底深度", "实测击数", "校正击数"},
                        {std::string(sampleKindText(SampleKind::Test)), top, bottom, blows,
                         corrected},
                        testCount,
                        (id <= 0 ? "增加标贯 " : "修改标贯 ") + testLabel(top, bottom) +
                            ofHole(holeNumber));
}

bool deletePenetrationTest(ProjectDatabase& project, Prompt& prompt,
                           std::int64_t id) {
  // The kind text "标贯" names the step, and only the test count is stored again.
  return deleteAsked(
      project, prompt, id,
      [](const SampleRecord& r) {
        return "是否删除钻孔" + shownName(r.孔号) + "的标贯：" + fixed(r.顶深度, 2) + "～" +
               fixed(r.底深度, 2) + "？";
      },
      sampleKindText(SampleKind::Test), testCount);
}

}  // namespace corvane
