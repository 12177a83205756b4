#pragma once
// The data list view: the trees by hole and by layer number, and the layer, sample and
// penetration-test lists shown for the item chosen in a tree, with their columns, rows
// and cell texts, what an edit made from a list refreshes, and "数据检索". The windows
// show what these give and hold no rule of their own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/prompt.h"

namespace corvane {

class ProjectSession;
class ProjectDatabase;
struct LayerRecord;
struct SampleRecord;

// Which tree the lists were chosen from: the records of one hole, or the records of every
// hole that carry one layer number.
enum class ListKind { Hole, LayerNumber };

// The three list windows.
enum class ListType { Layers, Samples, Tests };

// The lists of the view, from the top of the child-window area down.
inline constexpr std::array<ListType, 3> kTiledLists = {ListType::Tests, ListType::Samples,
                                                        ListType::Layers};

// What the lists show: the tree item's text, a 孔号 or a 层号.
struct ListKey {
  ListKind kind = ListKind::Hole;
  std::string key;
  bool operator==(const ListKey&) const = default;
};

enum class ColumnAlign { Left, Centre };

struct ListColumn {
  const char* heading;
  ColumnAlign align;
  int width;  // pixels; 0 hides the column
};

struct ListDefinition {
  const char* tag;          // by which the window is found again
  const char* titleSuffix;  // after the key in the window's title
  const char* listName;     // name of the list control
  std::vector<ListColumn> columns;
  // The columns a filter of the list looks in: the hole number, and a layer's description.
  std::vector<int> filterColumns;
};

// Column 0 of every list is the hidden record id.
const ListDefinition& listDefinition(ListType type);
// The window's title: the key followed by the list's suffix ("ZK1 分层列表").
std::string listTitle(ListType type, const std::string& key);

// One row of a list: the record's id and one text per column (cells[0] is the id).
struct ListRow {
  std::int64_t id = 0;
  std::vector<std::string> cells;
};

// Told when a read of the lists or the trees broke off (a damaged or locked file).
inline constexpr const char* kListReadFailed = "读取数据时出错，列表可能不完整。";

struct ListRows {
  std::vector<ListRow> rows;
  bool failed = false;  // the read broke off; rows holds what came before
};

// The records of the key in the list's order: a hole's records by depth; a layer
// number's records by hole, then depth. An empty layer number also finds the records
// whose 层号 holds no value at all.
ListRows listRows(ProjectDatabase& project, ListType type, const ListKey& key);

// The cells of one row as the lists show them.
std::vector<std::string> layerCells(const LayerRecord& layer);
std::vector<std::string> sampleCells(const SampleRecord& sample);
std::vector<std::string> testCells(const SampleRecord& test);

// ---- Trees ----

// The hole numbers in the hole order, refreshed first (renumbered when the hole set has
// changed).
std::vector<std::string> holeTreeItems(ProjectSession& session);

inline constexpr const char* kLayerNumberMissing = "还有分层未输入层号！";

struct LayerNumberTree {
  std::vector<std::string> items;  // numbers first by value, then texts in natural order
  bool failed = false;             // the read broke off (told to the user)
};

// The layer numbers of all layers. An empty (or absent) 层号 is told with
// kLayerNumberMissing and still becomes an item, so its records stay reachable. Refreshes
// the hole order as every reader of it does, and while the setting 校对 is "未校对" runs
// the data retrieval.
LayerNumberTree layerNumberTreeItems(ProjectSession& session, Prompt& prompt);

// ---- After edits made from a list ----

struct ListRefresh {
  bool rebuildLayerNumberTree = false;  // first, before the lists
  std::vector<ListType> lists;          // in this order
};

// What to bring up to date after a record of the list was edited or deleted: a layer
// changes the layer numbers of samples and tests, so all three lists follow it (and the
// layer-number tree, when its 层号 may have changed); samples and tests change only
// their own list.
ListRefresh refreshAfterChange(ListType changed, ListKind kind);

// The Delete key in a list: asks, deletes the record and brings its hole up to date. A
// layer is asked about by its bottom depth; samples and tests ask their own questions.
// Id 0 (no row selected) does nothing. True when something was deleted.
[[nodiscard]] bool deleteFromList(ProjectDatabase& project, Prompt& prompt, ListType type, std::int64_t id);

// ---- "数据检索" ----

inline constexpr const char* kProofreadSetting = "校对";
inline constexpr const char* kNotProofread = "未校对";
inline constexpr const char* kProofread = "已校对";
inline constexpr const char* kDataRetrievalStep = "数据检索";

// For every hole in the hole order (refreshed first) the layer numbers of its samples and
// tests and its page count; then 校对 := "已校对". One edit: all of it or nothing, a
// failure told once. True when kept.
[[nodiscard]] bool runDataRetrieval(ProjectSession& session);
// What the user is told when it is done: "数据检索完成：N个钻孔。"
std::string dataRetrievalDone(int holes);

}  // namespace corvane
