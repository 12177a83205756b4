#pragma once
// The rules of the layer, sample and penetration-test editors that need no database:
// reading a layer description, the pattern and type it implies, which record a click on
// the log designates, the sample-type and blow-count proposals and the input checks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace corvane {

// ---- Layer descriptions ----

// The name a description gives its layer: the text before its first full-width colon "：",
// else before its first ":"; empty when it has neither.
std::string layerNameOf(std::string_view description);
// The part of a description that names the layer: its layer name, or the whole text when
// it has no colon.
std::string descriptionHeadOf(std::string_view description);

// The longest suffix of the head (whole characters, at least two GBK bytes) that is a
// pattern name; empty when none is.
std::string patternNameFor(std::string_view head, const std::vector<std::string>& patternNames);

// The layer type that the head's words imply ("架空", "浮浆", "桩身", "沉渣", a weathering
// grade, "溶洞"), or empty.
std::string layerTypeKeywordOf(std::string_view head);

// The items of the layer type box, in order.
const std::vector<std::string>& layerTypeItems();
// The first item that begins with the keyword ("无" for an empty keyword); nullopt when no
// item does, and the box then keeps its text.
std::optional<std::string> layerTypeItemFor(std::string_view keyword);

// Descriptions are stored with CR LF line breaks, the form the log's line breaking reads;
// an edit box works with LF alone.
std::string storedDescription(std::string_view typed);
std::string shownDescription(std::string_view stored);

// True when a layer other than excludeId already ends at this depth.
bool hasDuplicateDepth(const std::vector<LayerRecord>& layers, float depth, std::int64_t excludeId);

// ---- Samples and penetration tests ----

// The length proposed for a new sample and for a new penetration test interval (metres).
inline constexpr float kSampleLength = 0.4f;
inline constexpr float kTestLength = 0.3f;

// The items of the sample type box, in order.
const std::vector<std::string>& sampleTypeItems();

// The sample type proposed when the top depth box is left: rock from the tested pile
// length down, concrete above it.
std::string sampleTypeForTop(float top, float testedPileLength);
// ... and when the bottom depth box is left: rock only when the bottom lies below it.
std::string sampleTypeForBottom(float bottom, float testedPileLength);

// Rod-length correction factor of a penetration test for rod length L (metres).
float rodLengthFactor(float rodLength);
// The corrected blow count proposed for a test interval and its measured blows.
float correctedBlowCount(float top, float bottom, int measuredBlows);

// The whole number the blow box holds (17.8 -> 17; 0 for no number).
int wholeBlowCount(std::string_view text);

// A depth box read as a number; an empty or non-numeric text reads as 0.
float depthValue(std::string_view text);

// The number a box holds when it can be stored: nullopt for a blank box, letters, or a
// value beyond single precision.
std::optional<float> numberBoxValue(std::string_view text);
// The refusal of a number field's text that is not blank and does not read as a number,
// naming the field ("强度"); nullopt when the text may be stored. A blank box keeps the
// meaning it has for the field (0, or no value), so it is never refused here.
std::optional<std::string> notANumberError(std::string_view text, const std::string& field);
// What a number box shows once it is left: the number with `decimals` decimals, or the
// text as typed when it is blank or no number (the save refuses it then, and the user
// sees what was refused).
std::string numberBoxText(std::string_view text, int decimals);

// The refusal of a depth interval (a negative depth, a bottom above the top), or nullopt.
std::optional<std::string> intervalError(float top, float bottom);
// The refusal of a negative value ("击数", "强度"), or nullopt.
std::optional<std::string> negativeValueError(float value, const std::string& what);

// A depth far below what the pile makes likely (500 typed for 50.0): deeper than twice the
// constructed pile length plus 20 m. Such a depth may be real, so it is asked about, never
// refused: "层底深度500.00m远大于施工桩长20.50m，确定吗？". A hole without a constructed
// length (0) asks nothing.
std::optional<std::string> farBelowPileQuestion(const std::string& field, float depth,
                                                float pileLength);

namespace editor_text {
inline constexpr const char* kEnterLayerDepth = "请输入层底深度!";
inline constexpr const char* kLayerExists = "您输入的层(深度)已存在，请校对！";
inline constexpr const char* kAskLayerModified = "分层数据已修改，是否确定？";
inline constexpr const char* kIncompleteSample = "请先完整输入取样数据！";
inline constexpr const char* kIncompleteTest = "请先完整输入标贯数据！";
inline constexpr const char* kBottomAboveTop = "底深度不能小于顶深度。";
inline constexpr const char* kNegativeDepth = "深度不能为负数。";
}  // namespace editor_text

}  // namespace corvane
