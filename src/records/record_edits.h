#pragma once
// The statements of the layer, sample and penetration-test editors and the follow-up
// updates after each change. Every change stamps the row's ti in the same statement and
// raises the project's changed flag; every value is bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "records/records.h"

namespace corvane {

class ProjectDatabase;

namespace editor_text {
// Followed by the layer's bottom depth and "m)".
inline constexpr const char* kAskDeleteLayer = "确实要删除本层？(";
inline constexpr const char* kReadFailed = "读取钻芯孔数据失败，工程文件可能已损坏！";
}  // namespace editor_text

// ---- Layers ----

// A hole's layers in order of 层底深度.
std::vector<LayerRecord> loadLayers(ProjectDatabase& project, const std::string& holeNumber);
[[nodiscard]] std::optional<LayerRecord> loadLayer(ProjectDatabase& project, std::int64_t id);

// What the layer window holds when "确 定" is pressed. The description is as typed; it
// is stored with CR LF line breaks.
struct LayerInput {
  std::string 层号;
  std::string depthText;  // 层底深度
  std::string 描述;
  std::string 采取率;
  std::string 岩性花纹;
  std::string 风化程度;
};

// Checks and stores a layer: a new one of the hole when id is 0 or less, otherwise the
// layer with that id (of the hole). Refusals are told through the prompt and save nothing.
// After a save the hole is touched and brought up to date (afterLayerChange).
[[nodiscard]] bool saveLayer(ProjectDatabase& project, Prompt& prompt,
               const std::string& holeNumber, std::int64_t id, const LayerInput& input);

// The one statement of a layer delete; removeLayer is the whole edit.
bool deleteLayer(ProjectDatabase& project, std::int64_t id);
// Deletes a layer, touches its hole and brings it up to date, all or nothing; false when
// there is no such layer or the edit was refused (told once).
[[nodiscard]] bool removeLayer(ProjectDatabase& project, std::int64_t id);
// Asks "确实要删除本层？(d.ddm)" and removes the layer on Yes. False when nothing was deleted.
[[nodiscard]] bool deleteLayerAsked(ProjectDatabase& project, Prompt& prompt, std::int64_t id);
// 检测桩长, 沉渣厚度, 终孔深度; the layer numbers of samples and tests; the page count.
// One edit (inside the caller's, when there is one); false when it was refused.
bool afterLayerChange(ProjectDatabase& project, const std::string& holeNumber);

// ---- Samples and penetration tests ----

// The loaders below serve the windows' lists: a read that breaks off is told to the user
// (kReadFailed) and gives no rows, never part of them.

// Which rows of 取样标贯表 are a hole's samples and in which order (rows of one depth as
// they were entered): one definition for the read of one hole and of many at once.
inline std::string sampleRowsWhere() { return sampleKindCondition(SampleKind::Test, true); }
inline constexpr const char* kSampleRowsOrder = "顶深度, id";

// A hole's samples (every type but 标贯) in order of 顶深度.
std::vector<SampleRecord> loadSamples(ProjectDatabase& project, const std::string& holeNumber);
// The same for computations: nothing (and nothing told) when the read broke off.
std::optional<std::vector<SampleRecord>> readSamples(ProjectDatabase& project,
                                                     const std::string& holeNumber);
// A hole's penetration tests in order of 顶深度.
std::vector<SampleRecord> loadTests(ProjectDatabase& project, const std::string& holeNumber);
[[nodiscard]] std::optional<SampleRecord> loadRecord(ProjectDatabase& project, std::int64_t id);

// Gives every sample and test of the hole the 层号 of the layer in which its bottom lies.
// Records at or above depth 0 or below the last layer keep theirs. Stamps no ti. False
// when the rows could not be read or a write was refused (the edit is undone).
bool assignSampleLayers(ProjectDatabase& project, const std::string& holeNumber);

// 砼样数量 and 岩样数量 of the hole; 标贯数量 of the hole.
void sampleCounts(ProjectDatabase& project, const std::string& holeNumber);
void testCount(ProjectDatabase& project, const std::string& holeNumber);

struct SampleInput {
  std::string 样号;
  std::string topText;
  std::string bottomText;
  std::string strengthText;  // may be empty (0)
  std::string 类型;
};

// Checks and stores a sample (new when id ≤ 0); then the counts and layer numbers of the
// hole follow. False when refused.
[[nodiscard]] bool saveSample(ProjectDatabase& project, Prompt& prompt,
                const std::string& holeNumber, std::int64_t id, const SampleInput& input);

// Asks, deletes, touches the record's hole and recounts. False when nothing was deleted.
[[nodiscard]] bool deleteSample(ProjectDatabase& project, Prompt& prompt, std::int64_t id);

struct TestInput {
  std::string topText;
  std::string bottomText;
  std::string blowsText;      // 实测击数; truncated to a whole number
  std::string correctedText;  // 校正击数; may be empty (0)
};

[[nodiscard]] bool saveTest(ProjectDatabase& project, Prompt& prompt,
              const std::string& holeNumber, std::int64_t id, const TestInput& input);

[[nodiscard]] bool deletePenetrationTest(ProjectDatabase& project, Prompt& prompt,
                           std::int64_t id);

}  // namespace corvane
