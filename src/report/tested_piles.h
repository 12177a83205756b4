#pragma once
// Which holes belong to which tested pile (table 检测桩表), and the editing rules of the
// list in which the user builds that grouping: merge, split, add, restore, move, delete
// and save. The window only shows the list and passes the user's selection in.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectSession;
class ProjectDatabase;

inline constexpr int kPileHoles = 6;

// One row of 检测桩表 and of the list: the pile number and 孔1 … 孔6.
struct PileRow {
  std::string 桩号;
  std::array<std::string, kPileHoles> holes;

  bool operator==(const PileRow&) const = default;
  // Every non-empty hole cell, in column order.
  std::vector<std::string> listedHoles() const;
  // The pile's holes as the statistics take them: 孔1, 孔2, … up to the first empty one.
  std::vector<std::string> leadingHoles() const;
  static PileRow singleHole(const std::string& hole);
};

// 检测桩表 in table order; nullopt when the table could not be read.
std::optional<std::vector<PileRow>> loadTestedPiles(ProjectDatabase& project);
// The statistics can start: the table has rows and every one carries its pile number.
bool everyRowHasPile(const std::vector<PileRow>& rows);
// Replaces the table by the rows in one edit: all rows or none. False (the user told)
// when it did not happen.
bool saveTestedPiles(ProjectDatabase& project, const std::vector<PileRow>& rows);
// One row per hole of the project in hole order (refreshed first), under 孔号1; nothing
// when the holes could not be read (an empty list saved from it would wipe 检测桩表).
std::optional<std::vector<PileRow>> plainHoleRows(ProjectSession& session);

namespace pile_text {
inline constexpr const char* kCaption = "钻孔整合";
inline constexpr const char* kEnterPile = " 请输入桩号： ";
inline constexpr const char* kSelectOne = "请选择一根桩。";
inline constexpr const char* kSelectHoles = "请选择要合并的钻孔。";
inline constexpr const char* kTooManyHoles = "一根桩最多只能有6个钻孔。";
inline constexpr const char* kAskSave = "钻孔整合已修改，是否保存？";
inline constexpr const char* kPilesUnreadable = "无法读取检测桩表，钻孔整合不能保存。";
inline constexpr const char* kHolesUnreadable = "无法读取钻孔，钻孔整合不能保存。";
inline constexpr const char* kHolesUnreadableKept = "无法读取钻孔，列表未改变。";
}  // namespace pile_text

// The pile number offered when merging holes: one hole gives itself; several give the
// longest start of the first hole (shorter than the shortest hole, counted in GBK bytes
// and cut at whole characters) that occurs somewhere inside every hole; none gives "".
// 12-1, 12-2, 12-3 give "12-".
std::string proposePileNumber(const std::vector<std::string>& holes);

// The list of the window "钻孔整合". Row indexes are list positions from 0; a selection
// may come in any order. Until save() the list is the only copy of the edits.
class PileGrouping {
 public:
  explicit PileGrouping(std::vector<PileRow> rows = {});

  const std::vector<PileRow>& rows() const { return rows_; }
  // Edited since it was loaded or last saved.
  bool modified() const { return modified_; }

  // The holes a merge of these rows takes: every non-empty hole cell of the rows, rows in
  // list order and cells in column order.
  std::vector<std::string> mergedHoles(const std::vector<int>& selected) const;
  // The proposal for merging the rows; with no row selected the previous one stays.
  const std::string& proposal(const std::vector<int>& selected);

  enum class Merge { Merged, NothingSelected, NoPileNumber, TooManyHoles };
  // The first selected row becomes the pile with all the holes; the other selected rows
  // go. Nothing changes unless Merged.
  Merge merge(const std::vector<int>& selected, const std::string& pileNumber);
  // Every selected row gives way to one row per hole it holds, in column order, with an
  // empty pile number, where it stood. A row without holes stays as it is.
  void split(const std::vector<int>& selected);
  // Appends a row for every hole of the order that the list does not hold yet (as a
  // hole cell, or as the pile number of a row whose 孔号1 is empty). The number appended.
  int addNewHoles(const std::vector<std::string>& holeOrder);
  // Starts again from the plain hole list.
  void restore(const std::vector<std::string>& holeOrder);
  // False at the top (bottom) or outside the list.
  bool moveUp(int row);
  bool moveDown(int row);
  void remove(const std::vector<int>& selected);
  // Writes the list as 检测桩表; on success the list counts as unmodified.
  bool save(ProjectDatabase& project);

 private:
  static std::vector<int> sorted(std::vector<int> selected, std::size_t size);

  std::vector<PileRow> rows_;
  std::string proposal_;
  bool modified_ = false;
};

}  // namespace corvane
