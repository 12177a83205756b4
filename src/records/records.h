#pragma once
// Rows of the hole, layer and sample tables as the rest of the program reads them.
// Numbers are single precision; texts are UTF-8. Files made by other builds may hold a
// number as text or a text as number; the readers accept both.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class SqlRecordset;

struct HoleRecord {
  std::int64_t id = 0;
  std::string 孔号;
  std::string 类型;
  std::string 工程名称;
  std::string 检测单位;
  float 施工桩长 = 0;
  std::string 设计强度;
  std::string 设计桩径;
  float 桩顶标高 = 0;
  std::string 开孔日期;
  std::string 终孔日期;
  int 比例 = 0;
  std::string 检测;
  std::string 校对;
  std::string 图头;
  float 终孔深度 = 0;
  std::string 备注;
  std::string ti;
  int SX = 0;
  int YS = 0;  // pages of the log: pageCount(终孔深度, 比例), never the stored column
  float 检测桩长 = 0;
  float 沉渣厚度 = 0;
  int 砼样数量 = 0;
  int 岩样数量 = 0;
  int 标贯数量 = 0;

  // Reads a row of schema::selectRows(schema::kHoles).
  static HoleRecord fromRow(const SqlRecordset& rs);
};

struct LayerRecord {
  std::int64_t id = 0;
  std::string 层号;
  float 层底深度 = 0;
  std::string 描述;
  std::string 采取率;
  std::string 岩性花纹;
  std::string 风化程度;
  std::string 孔号;
  std::string ti;

  // Reads a row of schema::selectRows(schema::kLayers).
  static LayerRecord fromRow(const SqlRecordset& rs);
};

// What a row of the samples table is, by the text of its 类型 (the only place that text
// is spelled). A file may hold any other text there (土样, or one typed elsewhere): Other,
// kept and shown as it stands.
enum class SampleKind { Concrete, Rock, Test, Other };
SampleKind sampleKindOf(std::string_view type);
// "砼样", "岩样", "标贯"; "" for Other.
const char* sampleKindText(SampleKind kind);
// The SQL condition on 类型 that picks the rows of a kind (of every other kind when not
// is set). The text is the kind's own from the mapping above, never input.
std::string sampleKindCondition(SampleKind kind, bool other = false);

// The layer grades (风化程度) that the derived values read.
namespace layer_grade {
inline constexpr const char* kPile = "桩身";
inline constexpr const char* kSediment = "沉渣";
}  // namespace layer_grade

// A core sample ("砼样", "岩样") or a standard penetration test ("标贯").
struct SampleRecord {
  std::int64_t id = 0;
  std::string 孔号;
  std::string 类型;
  float 顶深度 = 0;
  float 底深度 = 0;
  std::string 样号;
  float 抗压强度 = 0;
  float 实测击数 = 0;
  float 校正击数 = 0;
  std::string 层号;
  std::string ti;
  bool 抗压强度Empty = true;  // the strength column holds no value

  SampleKind kind() const { return sampleKindOf(类型); }

  // Reads a row of schema::selectRows(schema::kSamples).
  static SampleRecord fromRow(const SqlRecordset& rs);
};

}  // namespace corvane
