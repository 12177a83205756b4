/*
 * Adds, renames and deletes holes in the project file, each change as one UndoStep whose
 * statements run in an EditScope committed at once. addHole and renameHole first check the number
 * with holeNumberProblem and findHole; after a committed change showHole refreshes the HoleOrder
 * and reloads the CurrentHole from the file, so what is shown is what was stored. addHole returns
 * its error for the caller to show, while addHoleFromWindow, renameHole and deleteHole tell the
 * user through the project's prompt themselves.
 */
#include "records/hole_edit.h"

#include "common/name_text.h"
#include "common/prompt.h"
#include "common/text.h"
#include "records/current_hole.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// The shown name followed by "已存在。", e.g. "ZK1已存在。".
std::string takenText(const std::string& number) { return shownName(number) + hole_text::kExists; }

// The six columns of the tested-piles table that may name a hole; a rename updates each of them.
constexpr const char* kPileHoleColumns[] = {"孔1", "孔2", "孔3", "孔4", "孔5", "孔6"};

// After the hole set changed: the order is renumbered and the current hole shown from the
// file, at its new place.
void showHole(ProjectSession& session,
              const std::string& number) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  project.markHoleSetChanged();
  // The hole is in the file; one that cannot be read back is not shown half-read.
  if (!order.refresh(project) || !current.load(project, holeId(project, number))) {
    current.clear();
    return;
  }
  // The position comes from the refreshed order, since a new or renamed number can move the hole.
  current.position = order.positionOf(number);
}

}  // namespace

// The checks run in this order and the first one found is returned, so text that is not
// well-formed UTF-8 is reported before control characters or blankness are looked at.
std::string holeNumberProblem(const std::string& number) {
  if (!isValidUtf8(number)) return hole_text::kInvalidText;
  if (hasControlCharacter(number)) return hole_text::kControlCharacter;
  if (isBlank(number)) return hole_text::kEnterNumber;
  return {};
}

// Only the first full-width sign is replaced: "ZK＃1＃2" becomes "ZK#1＃2".
std::string halfWidthNumberSign(std::string number) {
  const std::string fullWidth = "＃";
  const auto at = number.find(fullWidth);
  if (at != std::string::npos) number.replace(at, fullWidth.size(), "#");
  return number;
}

AddHoleResult addHole(ProjectSession& session,
                      const std::string& number, bool copy) {
  ProjectDatabase& project = session.project();
  CurrentHole& current = session.current();
  AddHoleResult r;
  r.error = holeNumberProblem(number);
  if (!r.error.empty()) return r;
  // Checked with or without a current hole: a number must never be given twice.
  switch (findHole(project, number)) {
    case HoleLookup::Absent: break;
    case HoleLookup::Present: r.error = takenText(number); return r;
    case HoleLookup::Unreadable: r.error = hole_list_text::kReadFailed; return r;
  }
  // Kept by value because showHole later reloads current.
  const std::string source = current.孔号;
  // The hole and the renumbered order are one step.
  const bool copying = copy && !current.empty();
  UndoStep step(project, copying ? "复制钻孔 " + shownName(source) + " 为 " + shownName(number)
                                 : "增加钻孔 " + shownName(number));
  EditScope edit(project);
  // The three copies select the source rows by its number and bind the new number first; layers
  // and samples are copied in id order, so the new rows keep the source's order. Tested-pile rows
  // are not copied.
  if (copying) {
    project.write(
        std::string("INSERT INTO ") + schema::kHoles +
            " (孔号,类型,工程名称,检测单位,施工桩长,设计强度,设计桩径,桩顶标高,"
            "开孔日期,终孔日期,比例,检测,校对,图头,终孔深度,备注,ti,YS) select ?,类型,工程名称,检测单位,"
            "施工桩长,设计强度,设计桩径,桩顶标高,开孔日期,终孔日期,比例,检测,校对,图头,终孔深度,备注,ti,YS "
            "from " + schema::kHoles + " where 孔号=?",
        {number, source});
    project.write(
        std::string("INSERT INTO ") + schema::kLayers +
            " (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) select 层号, "
            "层底深度, 描述, 采取率, 岩性花纹, 风化程度, ?, ti from " + schema::kLayers +
            " where 孔号=? order by id",
        {number, source});
    project.write(
        std::string("INSERT INTO ") + schema::kSamples +
            " (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号, ti) "
            "select ?, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号, ti from " +
            schema::kSamples + " where 孔号=? order by id",
        {number, source});
  } else {
    // A file may hold a scale that cannot page; the new hole starts at 1:100 then.
    project.write(
        std::string("INSERT INTO ") + schema::kHoles +
            " (孔号,工程名称,检测单位,设计强度,比例,检测,校对,图头,YS) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, '1')",
        {number, current.工程名称, current.检测单位, current.设计强度,
         current.比例 <= 0 ? 100 : current.比例, current.检测, current.校对, current.图头});
  }
  // Even when no statement failed, the new row is read back; if it is missing an error is returned
  // and nothing is committed.
  if (edit.ok() && findHole(project, number) != HoleLookup::Present) {
    r.error = "钻芯孔 " + shownName(number) + " 未能写入工程文件。";
    return r;
  }
  touchHole(project, number);
  // A refused statement was told once by the edit and left the project as it was.
  if (!edit.commit()) return r;
  showHole(session, number);
  r.added = true;
  return r;
}

// A blank number is only an information here, told before holeNumberProblem would report it as a
// problem.
bool addHoleFromWindow(ProjectSession& session,
                       const std::string& number) {
  ProjectDatabase& project = session.project();
  CurrentHole& current = session.current();
  Prompt& prompt = project.prompt();
  if (isBlank(number)) {
    prompt.inform(hole_text::kEnterNumber);
    return false;
  }
  if (const std::string problem = holeNumberProblem(number); !problem.empty()) {
    prompt.warn(problem);
    return false;
  }
  // Checked here as well as in addHole so a taken number is told with its title before the copy
  // question is asked.
  switch (findHole(project, number)) {
    case HoleLookup::Absent: break;
    case HoleLookup::Present: prompt.warn(takenText(number), hole_text::kExistsTitle); return false;
    case HoleLookup::Unreadable: prompt.error(hole_list_text::kReadFailed); return false;
  }
  bool copy = false;
  if (!current.empty())
    copy = prompt.ask(hole_text::kAskCopy, Buttons::YesNo, Icon::Question) == Answer::Yes;
  const AddHoleResult r = addHole(session, number, copy);
  // Errors of addHole are shown here; an empty error means the edit already told the user.
  if (!r.added && !r.error.empty()) prompt.error(r.error);
  return r.added;
}

// The box text is made half-width first, and that text is both compared and stored; without an
// open project or a current hole nothing happens.
RenameResult renameHole(ProjectSession& session,
                        const std::string& boxText) {
  ProjectDatabase& project = session.project();
  CurrentHole& current = session.current();
  RenameResult r;
  r.boxText = halfWidthNumberSign(boxText);
  if (!project.isOpen() || current.id <= 0) return r;
  const std::string& number = r.boxText;
  // A blank box is told but keepFocus stays false, so the focus may leave it.
  if (isBlank(number)) {
    project.prompt().inform(hole_text::kEnterNumber);
    return r;
  }
  // An unchanged number writes nothing and raises no undo step.
  if (number == current.孔号) return r;
  if (const std::string problem = holeNumberProblem(number); !problem.empty()) {
    project.prompt().warn(problem);
    r.keepFocus = true;
    return r;
  }
  switch (findHole(project, number)) {
    case HoleLookup::Absent: break;
    case HoleLookup::Present:
      project.prompt().warn(takenText(number), hole_text::kExistsTitle);
      r.keepFocus = true;
      return r;
    case HoleLookup::Unreadable:
      project.prompt().error(hole_list_text::kReadFailed);
      r.keepFocus = true;
      return r;
  }
  const std::string old = current.孔号;
  UndoStep step(project, "修改孔号 " + shownName(old) + " 为 " + shownName(number));
  EditScope edit(project);
  // Layers, samples and the hole row are renamed in the same edit, so on failure none of them
  // moves.
  for (const char* table : {schema::kLayers, schema::kSamples, schema::kHoles})
    project.write(std::string("UPDATE ") + table + " SET 孔号=? WHERE 孔号=?", {number, old});
  // The tested piles keep the hole under its new number.
  for (const char* column : kPileHoleColumns)
    project.write(std::string("UPDATE ") + schema::kTestedPiles + " SET " + column + "=? WHERE " +
                      column + "=?",
                  {number, old});
  touchHole(project, number);
  // A refused commit leaves the file with the old number.
  if (!edit.commit()) {
    // The box shows the stored number again.
    r.boxText = old;
    return r;
  }
  showHole(session, number);
  // Compares the reloaded hole, so renamed is false when showHole had to clear it.
  r.renamed = current.孔号 == number;
  return r;
}

// Nothing is asked when the number is empty or no project is open; the question comes before any
// read.
DeleteResult deleteHole(ProjectSession& session,
                        const std::string& number, bool chartView) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  DeleteResult r;
  if (number.empty() || !project.isOpen()) return r;
  if (project.prompt().ask("是否删除当前孔 " + shownName(number) + " ？", Buttons::YesNo, Icon::Warning) !=
      Answer::Yes)
    return r;
  // The order is refreshed before the delete so the hole's place is known afterwards.
  if (!order.refresh(project)) {
    project.prompt().error(hole_list_text::kReadFailed);
    return r;
  }
  // Places count from 1, order.at(left) being the last; 0 is treated below like the last place.
  const int place = order.positionOf(number);
  UndoStep step(project, "删除钻孔 " + shownName(number));
  {
    // The tested piles keep the number: the proofreading reports the missing hole.
    EditScope edit(project);
    // The three tables are emptied of the hole in one edit; a failed commit returns deleted false
    // and nothing else changes.
    for (const char* table : {schema::kLayers, schema::kSamples, schema::kHoles})
      project.write(std::string("DELETE FROM [") + table + "] WHERE 孔号=?", {number});
    if (!edit.commit()) return r;
  }
  project.markHoleSetChanged();
  // Read back rather than assumed from the commit.
  r.deleted = findHole(project, number) == HoleLookup::Absent;
  // The holes left cannot be read: nothing is shown rather than a hole that may be gone.
  if (!order.refresh(project)) {
    current.clear();
    return r;
  }

  // Example: of 5 holes the 3rd is deleted, so place 3 and left 4 load the former 4th at position
  // 3; deleting the 5th gives place 5 > 4, so the new last is loaded at page 1 with firstPage set.
  const int left = order.size();
  if (chartView) {
    if (left == 0) {
      current.clear();
    } else if (place > left || place == 0) {
      // The last hole went: the one now last is shown from its first page.
      if (current.load(project, holeId(project, order.at(left)))) {
        current.position = left;
        current.page = 1;
        r.firstPage = true;
      } else {
        current.clear();
      }
    } else if (current.load(project, holeId(project, order.at(place)))) {
      current.position = place;
    } else {
      current.clear();
    }
  } else if (current.孔号 == number) {
    current.clear();
  } else if (!current.empty()) {
    current.position = order.positionOf(current.孔号);
  }
  return r;
}

}  // namespace corvane
