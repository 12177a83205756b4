#include "exchange/hole_import.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/app_paths.h"
#include "common/name_text.h"
#include "common/numbers.h"
#include "common/text.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/hole_edit.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/log_rules.h"
#include "records/navigation.h"
#include "records/project_session.h"
#include "records/records.h"
#include "records/record_edits.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

namespace {

// How a copied value is written.
enum class Kind {
  Text,    // as it stands; NULL stays NULL
  Number,  // single precision; blank is NULL
  Whole,   // a whole number (blow counts); blank is NULL
  Scale,   // 比例: a whole number; blank or not above 0 pages as 1:100
};

struct Column {
  const char* name;
  Kind kind;
};

// The header columns that travel with a hole; 类型 arrives empty, the derived values and
// the counts are computed anew, 备注, SX and YS are the open project's own business.
const std::vector<Column>& holeColumns() {
  static const std::vector<Column> columns = {
      {"工程名称", Kind::Text},   {"检测单位", Kind::Text}, {"施工桩长", Kind::Number},
      {"设计强度", Kind::Text},   {"设计桩径", Kind::Text}, {"桩顶标高", Kind::Number},
      {"开孔日期", Kind::Text},   {"终孔日期", Kind::Text}, {"比例", Kind::Scale},
      {"检测", Kind::Text},       {"校对", Kind::Text},     {"图头", Kind::Text},
      {"终孔深度", Kind::Number}};
  return columns;
}

const std::vector<Column>& layerColumns() {
  static const std::vector<Column> columns = {
      {"层号", Kind::Text},     {"层底深度", Kind::Number}, {"描述", Kind::Text},
      {"采取率", Kind::Text},   {"岩性花纹", Kind::Text},   {"风化程度", Kind::Text}};
  return columns;
}

// Read for both kinds of record; which of them are written depends on the type.
const std::vector<Column>& sampleColumns() {
  static const std::vector<Column> columns = {
      {"类型", Kind::Text},     {"顶深度", Kind::Number},   {"底深度", Kind::Number},
      {"样号", Kind::Text},     {"抗压强度", Kind::Number}, {"实测击数", Kind::Whole},
      {"校正击数", Kind::Number}};
  return columns;
}
namespace sample_at {
enum : int { 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数 };
}

std::string columnList(const std::vector<Column>& columns) {
  std::string list;
  for (const Column& c : columns) list += (list.empty() ? "" : ", ") + std::string(c.name);
  return list;
}

// Whole tables in one pass each, the hole number first: reading hole by hole would scan a
// file without an index on the hole number (files of other builds) once per hole.
std::string holeSelect() {
  return "select 孔号, " + columnList(holeColumns()) + " from " + schema::kHoles + " order by id";
}
std::string layerSelect() {
  return "select 孔号, " + columnList(layerColumns()) + " from " + schema::kLayers +
         " order by 层底深度, id";
}
std::string sampleSelect() {
  return "select 孔号, " + columnList(sampleColumns()) + " from " + schema::kSamples +
         " order by 顶深度, id";
}

using schema::placeholders;

std::string holeInsert() {
  return std::string("INSERT INTO ") + schema::kHoles + " (孔号, 类型, " +
         columnList(holeColumns()) + ", ti) VALUES (?, ?, " + placeholders(holeColumns().size()) +
         ", " + schema::kNow + ")";
}
std::string layerInsert() {
  return std::string("INSERT INTO ") + schema::kLayers + " (" + columnList(layerColumns()) +
         ", 孔号, ti) VALUES (" + placeholders(layerColumns().size()) + ", ?, " + schema::kNow + ")";
}
// One statement for samples and tests, so that they arrive in the order of their tops; the
// columns a kind does not carry are bound NULL, as leaving them out would store.
std::string sampleInsert() {
  return std::string("INSERT INTO ") + schema::kSamples + " (" + columnList(sampleColumns()) +
         ", 孔号, 层号, ti) VALUES (" + placeholders(sampleColumns().size()) + ", ?, ?, " +
         schema::kNow + ")";
}

// A value of the other file as this project stores it. A number column that holds a text
// which is no number keeps that text, so the hole reads the same as in its own file.
BindValue copied(const SqlRecordset& rs, int index, Kind kind) {
  if (rs.isNull(index)) return kind == Kind::Scale ? BindValue(100) : BindValue();
  const std::string text = rs.text(index);
  if (kind == Kind::Text) return text;
  if (isBlank(text)) return kind == Kind::Scale ? BindValue(100) : BindValue();
  const std::optional<double> value = parseNumber(text);
  if (!value) return text;
  switch (kind) {
    // A number its column cannot hold (beyond single precision, beyond a whole number's
    // range) stays the text it is, like letters, rather than turning into another value.
    case Kind::Number:
      if (const std::optional<float> number = numberBoxValue(text)) return *number;
      return text;
    case Kind::Whole: {
      const double whole = std::trunc(*value);
      if (!(std::fabs(whole) < 9.2e18)) return text;
      return static_cast<long long>(whole);
    }
    case Kind::Scale: {
      const double whole = std::trunc(*value);
      // A scale that cannot page is drawn at 1:100, as a new hole is.
      if (!(whole >= 1)) return 100;
      return static_cast<long long>(std::min(whole, 2147483647.0));
    }
    case Kind::Text:
      break;
  }
  return text;
}

// The values of a row read after the hole number, in the order of the columns.
std::vector<BindValue> rowValues(const SqlRecordset& rs, const std::vector<Column>& columns) {
  std::vector<BindValue> values;
  values.reserve(columns.size() + 3);
  for (std::size_t i = 0; i < columns.size(); ++i)
    values.push_back(copied(rs, static_cast<int>(i) + 1, columns[i].kind));
  return values;
}

using Rows = std::vector<std::vector<BindValue>>;

struct SourceHole {
  bool found = false;
  std::vector<BindValue> header;  // the first row of that number
  Rows layers;                    // by depth
  Rows samples;                   // samples and tests by top
};
using SourceHoles = std::unordered_map<std::string, SourceHole>;

// The chosen holes of the other file with their rows. False when a step failed (the file
// is damaged there); nothing has been written then.
bool readChosen(SqlDatabase& source, const std::vector<std::string>& numbers, SourceHoles& holes) {
  for (const std::string& n : numbers) holes[n];
  const auto pass = [&](const std::string& sql, const std::vector<Column>& columns,
                        auto keep) {
    bool prepared = false;
    SqlRecordset rs = source.prepare(sql, &prepared);
    if (!prepared) return false;
    while (rs.next()) {
      const auto it = holes.find(rs.text(0));
      if (it != holes.end()) keep(it->second, rowValues(rs, columns));
    }
    return !rs.failed();
  };
  return pass(holeSelect(), holeColumns(),
              [](SourceHole& h, std::vector<BindValue> v) {
                if (h.found) return;
                h.found = true;
                h.header = std::move(v);
              }) &&
         pass(layerSelect(), layerColumns(),
              [](SourceHole& h, std::vector<BindValue> v) { h.layers.push_back(std::move(v)); }) &&
         pass(sampleSelect(), sampleColumns(),
              [](SourceHole& h, std::vector<BindValue> v) { h.samples.push_back(std::move(v)); });
}

// One hole written under its number in the open project, whole or not at all.
bool importHole(ProjectDatabase& target, const SourceHole& from, const std::string& to) {
  std::vector<BindValue> hole{to, ""};
  hole.insert(hole.end(), from.header.begin(), from.header.end());
  Rows layers = from.layers;
  for (auto& layer : layers) layer.push_back(to);
  Rows samples = from.samples;
  for (auto& record : samples) {
    const bool test = record[sample_at::类型].kind == BindValue::Kind::Text &&
                      sampleKindOf(record[sample_at::类型].bytes) == SampleKind::Test;
    if (test) {
      record[sample_at::样号] = BindValue();
      record[sample_at::抗压强度] = BindValue();
    } else {
      record[sample_at::实测击数] = BindValue();
      record[sample_at::校正击数] = BindValue();
    }
    record.push_back(to);
    // Replaced at once by the layer the record lies in, where there is one.
    record.push_back(" ");
  }

  EditScope edit(target);
  target.write(holeInsert(), hole);
  target.markHoleSetChanged();
  target.writeEach(layerInsert(), layers);
  target.writeEach(sampleInsert(), samples);
  recomputeDerivedValues(target, to);
  storeSampleCounts(target, to);
  assignSampleLayers(target, to);
  recomputePageCount(target, to);
  return edit.commit();
}

}  // namespace

FileRequest importFileRequest() {
  FileRequest r;
  r.save = false;
  r.name = import_text::kDialogName;
  r.title = import_text::kDialogTitle;
  r.filter = kProjectFileFilter;
  return r;
}

bool endsInProjectExtension(const std::string& path) {
  return path.size() >= 3 && path.compare(path.size() - 3, 3, "gcs") == 0;
}

bool openImportSource(SqlDatabase& source, const std::string& path, ProjectDatabase& target,
                      std::string* why) {
  source.close();
  const auto refuse = [&](const std::string& reason) {
    source.close();
    if (why) *why = reason;
    return false;
  };
  if (!endsInProjectExtension(path)) return refuse("文件扩展名不是gcs");
  if (const OpenError e = checkProjectPath(path, Access::ReadOnly); e != OpenError::None)
    return refuse(ProjectDatabase::openErrorReason(e));
  // Reading the open project through a second connection would see it half-written and
  // copy every hole onto itself.
  if (target.isOpen() && sameFile(path, target.path())) return refuse("不能从当前打开的工程导入");
  if (!source.open(path, target.key(), OpenMode::ReadOnly))
    return refuse(ProjectDatabase::openErrorReason(openFailureError(source.openFailure(), path, Access::ReadOnly)));
  if (!schema::looksLikeProject(source)) {
    const int code = source.errorCode();
    return refuse(ProjectDatabase::openErrorReason(
        code == SqlDatabase::kFailureBusy      ? OpenError::Locked
        : code == SqlDatabase::kFailureCorrupt ? OpenError::Damaged
                                               : OpenError::NotAProject));
  }
  bool read = false;
  if (source.scalarText(schema::kWholeFileCheck, {}, &read) != "ok")
    return refuse(ProjectDatabase::openErrorReason(
        read || source.errorCode() != SqlDatabase::kFailureBusy ? OpenError::Damaged : OpenError::Locked));
  // Every read of the import must prepare: a file of another build may lack a column.
  for (const std::string& sql : {holeSelect(), layerSelect(), sampleSelect()}) {
    bool prepared = false;
    source.prepare(sql, &prepared);
    if (!prepared) return refuse("源工程缺少钻孔数据的表或列");
  }
  return true;
}

std::string cannotOpenSourceText(const std::string& why, const std::string& path) {
  return std::string(import_text::kCannotOpen) + (why.empty() ? "" : "（" + why + "）") + " [" +
         path + "]";
}

bool chooseImportSource(ProjectDatabase& target, SqlDatabase& source) {
  const std::optional<std::string> path = target.prompt().chooseFile(importFileRequest());
  if (!path) return false;
  std::string why;
  if (openImportSource(source, *path, target, &why)) return true;
  target.prompt().inform(cannotOpenSourceText(why, *path));
  return false;
}

std::optional<std::string> HoleRenamer::numberFor(const std::string& sourceNumber) {
  Prompt& prompt = target_.prompt();
  std::string number = sourceNumber;
  for (;;) {
    const HoleLookup found = findHole(target_, number);
    if (found == HoleLookup::Absent) break;
    if (found == HoleLookup::Unreadable) {
      prompt.error(hole_list_text::kReadFailed);
      return std::nullopt;
    }
    prompt.warn(shownName(number) + hole_text::kExists, import_text::kNoticeTitle);
    number = sourceNumber + import_text::kRenameMark + std::to_string(++counter_);
  }
  if (number != sourceNumber)
    prompt.inform("已将导入孔“" + shownName(sourceNumber) + "”孔号改为 “" + shownName(number) +
                      "” 导入数据库，请校对这两个钻孔。",
                  import_text::kNoticeTitle);
  return number;
}

namespace {

ImportResult importChosen(ProjectDatabase& target, SqlDatabase& source,
                          const std::vector<std::string>& sourceNumbers,
                          const ImportProgress& progress) {
  ImportResult result;
  const int total = static_cast<int>(sourceNumbers.size());
  if (progress && !progress(0, total)) {
    result.stop = ImportStop::Cancelled;
    return result;
  }
  // A number another program let through is refused before anything arrives.
  for (const std::string& from : sourceNumbers) {
    const std::string problem = holeNumberProblem(from);
    if (problem.empty()) continue;
    target.prompt().error("源工程中钻孔“" + shownName(from) + "”的孔号无法使用：" + problem +
                          "未导入任何钻孔。");
    result.stop = ImportStop::BadNumber;
    return result;
  }
  SourceHoles holes;
  if (!readChosen(source, sourceNumbers, holes)) {
    target.prompt().error(import_text::kSourceFailed);
    result.stop = ImportStop::SourceFailed;
    return result;
  }
  HoleRenamer renamer(target);
  for (int i = 0; i < total; ++i) {
    if (i > 0 && progress && !progress(i, total)) {
      result.stop = ImportStop::Cancelled;
      return result;
    }
    const std::string& from = sourceNumbers[i];
    const SourceHole& hole = holes[from];
    if (!hole.found) {
      target.prompt().error("源工程中没有钻孔“" + shownName(from) + "”，该孔及其后的钻孔未导入。");
      result.stop = ImportStop::NotFound;
      return result;
    }
    const std::optional<std::string> to = renamer.numberFor(from);
    if (!to) {
      result.stop = ImportStop::TargetFailed;
      return result;
    }
    if (!importHole(target, hole, *to)) {
      result.stop = ImportStop::WriteFailed;
      return result;
    }
    result.imported.push_back({from, *to});
  }
  if (progress) progress(total, total);
  return result;
}

}  // namespace

ImportResult importHoles(ProjectDatabase& target, SqlDatabase& source,
                         const std::vector<std::string>& sourceNumbers,
                         const ImportProgress& progress) {
  // However many holes arrive, and however it ended, the holes that arrived and the order
  // renumbered for them are one step.
  UndoStep step(target, import_text::kStepName);
  ImportResult result = importChosen(target, source, sourceNumbers, progress);
  // The holes that arrived are renumbered into the order; a failed read of the holes is
  // told by the caller's refresh of its own order, which fails the same way.
  if (!result.imported.empty()) {
    HoleOrder order;
    static_cast<void>(order.refresh(target));
  }
  step.rename(importStepName(result.imported.size()));
  return result;
}

std::string importStepName(std::size_t holes) {
  return std::string(import_text::kStepName) + " (" + std::to_string(holes) + "个)";
}

namespace {
// Numbers listed in a summary; more would make a box taller than the screen.
constexpr std::size_t kSummaryNumbers = 20;

std::string numberList(const std::vector<std::string>& numbers) {
  std::string list;
  for (std::size_t i = 0; i < numbers.size() && i < kSummaryNumbers; ++i)
    list += (i ? "、" : "") + shownName(numbers[i]);
  if (numbers.size() > kSummaryNumbers) list += "等";
  return list;
}
}  // namespace

std::string importSummary(const ImportResult& result, const std::vector<std::string>& chosen) {
  const std::string done = "已导入" + std::to_string(result.imported.size()) + "个钻孔";
  std::vector<std::string> missing(chosen.begin() + std::min(result.imported.size(), chosen.size()),
                                   chosen.end());
  if (!result.complete() || !missing.empty())
    return done + "，未导入" + std::to_string(missing.size()) + "个：" + numberList(missing) + "。";
  std::vector<std::string> arrived;
  for (const ImportedHole& h : result.imported) arrived.push_back(h.number);
  return done + (arrived.empty() ? "" : "：" + numberList(arrived)) + "。";
}

void showLastImported(ProjectSession& session,
                      const ImportResult& result) {
  ProjectDatabase& target = session.project();
  HoleOrder& order = session.order();
  if (!order.refresh(target) || result.imported.empty()) return;
  const std::string& number = result.imported.back().number;
  showHole(session, holeId(target, number), order.positionOf(number));
}

}  // namespace corvane
