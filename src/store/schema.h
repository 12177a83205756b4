#pragma once
// The tables of a project file, the statements that create them and the rows a new
// project receives. Every other part of the program names tables and columns from here.
#include <string>
#include <utility>
#include <vector>

namespace corvane {

class SqlDatabase;

namespace schema {

inline constexpr const char* kSettings = "设置";
inline constexpr const char* kConstruction = "施工资料表";
inline constexpr const char* kConclusions = "结论表";
inline constexpr const char* kTestedPiles = "检测桩表";
inline constexpr const char* kOverview = "工程概况表";
inline constexpr const char* kLayers = "分层表";
inline constexpr const char* kSamples = "取样标贯表";
inline constexpr const char* kHoles = "桩号孔号表";

// The time of a change, as every edit stamps it into a row's ti.
inline constexpr const char* kNow = "datetime('now','localtime')";
inline constexpr const char* kStampTi = "ti=datetime('now','localtime')";

struct TableDef {
  const char* name;
  std::vector<std::string> columns;  // after the id column, in creation order
};

// The eight tables in creation order.
const std::vector<TableDef>& tables();
const TableDef& table(const std::string& name);

// "id, 孔号, 类型, ...": the id and the table's columns in creation order, named one by
// one, so that a file whose columns stand in another order (written by another program,
// or grown by ALTER TABLE) reads the same.
std::string columnList(const TableDef& t);
// "?, ?, …, ?" with n marks, for VALUES and IN lists.
std::string placeholders(std::size_t n);
// "select <columnList> from <table>": the start of every statement that reads whole rows.
std::string selectRows(const char* table);

// Column positions of the rows read through selectRows().
namespace hole {
enum : int { id, 孔号, 类型, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高,
             开孔日期, 终孔日期, 比例, 检测, 校对, 图头, 终孔深度, 备注, ti, SX, YS,
             检测桩长, 沉渣厚度, 砼样数量, 岩样数量, 标贯数量 };
}
namespace layer {
enum : int { id, 层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti };
}
namespace sample {
enum : int { id, 孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号, ti };
}

// The CREATE TABLE statement of a table as the create-table builder writes it.
std::string createStatement(const TableDef& t);

// Creates the tables and default rows of a new project in their fixed order. `settings`
// replace built-in values of the row of 设置 (a user's kept defaults); columns that are
// not settings are ignored. False when any statement failed.
[[nodiscard]] bool createProjectSchema(SqlDatabase& db,
                         const std::vector<std::pair<std::string, std::string>>& settings = {});

// Indexes on the hole number of 分层表 and 取样标贯表, so that reading one hole's layers
// and samples does not scan the whole project. Harmless to any other reader of the file.
[[nodiscard]] bool createLookupIndexes(SqlDatabase& db);

// True when the database holds the tables of a project file.
bool looksLikeProject(SqlDatabase& db);

// The check every project file passes before it is read: "ok" when each page is sound and
// every index agrees with its table (the SQLite library we link crashes on a file whose
// index does not, even when each page is sound).
inline constexpr const char* kWholeFileCheck = "PRAGMA integrity_check(1)";

}  // namespace schema

// The one row of table 设置, read and written one column at a time. The column name must
// be one of the table's columns; anything else is refused.
class ProjectSettings {
 public:
  explicit ProjectSettings(SqlDatabase& db) : db_(db) {}
  std::string read(const std::string& column) const;
  [[nodiscard]] bool write(const std::string& column, const std::string& value);

 private:
  SqlDatabase& db_;
};

}  // namespace corvane
