/*
 * Implements the editor rules that need no database. A layer description is cut at its colon; the
 * head's suffixes are matched against pattern names, and its words are mapped to layer-type items.
 * Line breaks are converted between the stored CR LF form and the edit box's LF form. Sample types
 * and corrected blow counts are proposed from depths, and number and depth boxes are checked to
 * produce refusal or question texts. The functions keep no shared state; the two item lists are
 * function-local statics built on first use.
 */
#include "records/log_rules.h"

#include <cmath>

#include "common/gbk.h"
#include "common/numbers.h"
#include "common/text.h"
#include "records/records.h"

namespace corvane {

namespace {
// The full-width colon wins wherever it stands: in "a:b：c" the cut falls at "：", and ':' is
// searched only when no "：" exists. Neither gives npos.
std::size_t nameEnd(std::string_view description) {
  const auto cut = description.find("：");
  return cut != std::string_view::npos ? cut : description.find(':');
}
}  // namespace

std::string layerNameOf(std::string_view description) {
  const auto cut = nameEnd(description);
  return cut == std::string_view::npos ? std::string() : std::string(description.substr(0, cut));
}

// substr with npos keeps the whole text, which is how a description without a colon becomes its
// own head.
std::string descriptionHeadOf(std::string_view description) {
  return std::string(description.substr(0, nameEnd(description)));
}

std::string patternNameFor(std::string_view head, const std::vector<std::string>& patternNames) {
  // A head under two GBK bytes can match no pattern name.
  if (gbk::byteLength(head) < 2) return {};
  // Suffixes from the whole head down to its last two bytes; each starts on a character,
  // since a suffix that starts inside a character matches nothing.
  std::size_t pos = 0;
  while (pos < head.size()) {
    const std::string_view suffix = head.substr(pos);
    if (gbk::byteLength(suffix) < 2) break;
    // Suffixes are tried from longest to shortest, so the first match is the longest suffix. Among
    // equal names, the first in patternNames is returned.
    for (const auto& name : patternNames)
      if (name == suffix) return name;
    gbk::decodeUtf8(head, pos);
  }
  return {};
}

std::string layerTypeKeywordOf(std::string_view head) {
  auto has = [&](std::string_view word) { return head.find(word) != std::string_view::npos; };
  // The order of the checks decides mixed heads: a head with both "架空" and "混凝土" gives "架空". In
  // the loop, "沉渣" is tried before the weathering grades, and "微风化" before "中风化".
  if (has("架空")) return "架空";
  if (has("浮浆")) return "浮浆";
  if (has("混凝土") || has("水泥土")) return layer_grade::kPile;
  for (const char* word : {layer_grade::kSediment, "微风化", "中风化", "强风化", "全风化", "未风化", "溶洞"})
    if (has(word)) return word;
  return {};
}

const std::vector<std::string>& layerTypeItems() {
  // The sediment and the weathering grades are picked like the others, so that the layer
  // that gives the sediment thickness and the grade symbols need not be typed by hand.
  static const std::vector<std::string> items{
      "无",     "架空",   "浮浆",   layer_grade::kPile, layer_grade::kSediment, "全风化",
      "强风化", "中风化", "微风化", "未风化"};
  return items;
}

const std::vector<std::string>& sampleTypeItems() {
  static const std::vector<std::string> items{sampleKindText(SampleKind::Concrete),
                                              sampleKindText(SampleKind::Rock), "土样"};
  return items;
}

std::optional<std::string> layerTypeItemFor(std::string_view keyword) {
  for (const auto& item : layerTypeItems())
    if (std::string_view(item).substr(0, keyword.size()) == keyword) return item;
  return std::nullopt;
}

std::string storedDescription(std::string_view typed) {
  std::string out;
  out.reserve(typed.size() + 16);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    // A CR LF pair stays one break, and a lone CR or lone LF each becomes CR LF: "a\rb\nc\r\nd"
    // gives "a\r\nb\r\nc\r\nd".
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string shownDescription(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // CR LF and lone CR both become LF, and a lone LF passes through unchanged, so
    // shownDescription undoes storedDescription.
    if (stored[i] == '\r') {
      out += '\n';
      if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

bool hasDuplicateDepth(const std::vector<LayerRecord>& layers, float depth, std::int64_t excludeId) {
  for (const auto& l : layers)
    if (l.id != excludeId && sameDepth(l.层底深度, depth)) return true;
  return false;
}

std::string sampleTypeForTop(float top, float testedPileLength) {
  // The two proposals differ only at the boundary. With a tested pile length of 12, a top at 12.0
  // proposes rock, while a bottom at 12.0 proposes concrete.
  return sampleKindText(top - testedPileLength >= -kDepthEpsilon ? SampleKind::Rock
                                                                 : SampleKind::Concrete);
}

std::string sampleTypeForBottom(float bottom, float testedPileLength) {
  return sampleKindText(bottom - testedPileLength > kDepthEpsilon ? SampleKind::Rock
                                                                 : SampleKind::Concrete);
}

float rodLengthFactor(float rodLength) {
  struct Point { float at, factor; };
  static constexpr Point points[] = {{3, 1.00f},  {6, 0.92f},  {9, 0.86f}, {12, 0.81f},
                                     {15, 0.77f}, {18, 0.73f}, {21, 0.70f}};
  const auto beyond = [&](float at) { return rodLength - at > kDepthEpsilon; };
  // The factor is 1.00 up to 3 m and 0.70 beyond 21 m.
  if (!beyond(points[0].at)) return points[0].factor;
  if (beyond(points[6].at)) return points[6].factor;
  // The segment whose left end is the last point the length lies beyond.
  std::size_t a = 0;
  while (a + 1 < 6 && beyond(points[a + 1].at)) ++a;
  const Point& left = points[a];
  const Point& right = points[a + 1];
  // Linear interpolation over a segment 3 m wide, the spacing of the points. For 7.5 m, a stops at
  // the point for 6, giving 0.92 + (0.86 − 0.92) × 1.5 / 3 = 0.89.
  return static_cast<float>(left.factor + (static_cast<double>(right.factor) - left.factor) *
                                              (static_cast<double>(rodLength) - left.at) / 3.0);
}

float correctedBlowCount(float top, float bottom, int measuredBlows) {
  // The rods reach the middle of the test interval, plus 2 m above the hole top.
  const float rodLength = static_cast<float>((static_cast<double>(top) + bottom) / 2.0 + 2.0);
  return static_cast<float>(static_cast<double>(rodLengthFactor(rodLength)) * measuredBlows);
}

int wholeBlowCount(std::string_view text) {
  const double v = parseNumber(text).value_or(0);
  // Values outside the int range give 0 instead of an overflowing cast. trunc drops toward zero,
  // so −3.7 gives −3.
  if (v >= 2147483647.0 || v <= -2147483648.0) return 0;
  return static_cast<int>(std::trunc(v));
}

float depthValue(std::string_view text) {
  return static_cast<float>(parseNumber(text).value_or(0));
}

std::optional<float> numberBoxValue(std::string_view text) {
  const auto v = parseNumber(text);
  // Beyond single precision is no more a usable number than letters are.
  if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<std::string> notANumberError(std::string_view text, const std::string& field) {
  if (isBlank(text)) return std::nullopt;
  if (numberBoxValue(text)) return std::nullopt;
  return "“" + field + "”必须是数字，“" + std::string(text) + "”不是数字，请重新输入。";
}

std::optional<std::string> farBelowPileQuestion(const std::string& field, float depth,
                                                float pileLength) {
  // The negated form also turns away NaN. With a pile of 20.5 the limit is 61.0: 500 asks, and
  // 61.0 does not.
  if (!(pileLength > 0)) return std::nullopt;
  const double limit = 2.0 * pileLength + 20.0;
  if (!(depth > limit + kDepthEpsilon)) return std::nullopt;
  return field + fixed(depth, 2) + "m远大于施工桩长" + fixed(pileLength, 2) + "m，确定吗？";
}

std::string numberBoxText(std::string_view text, int decimals) {
  const auto v = numberBoxValue(text);
  return v ? fixed(*v, decimals) : std::string(text);
}

std::optional<std::string> intervalError(float top, float bottom) {
  // Negative values within kDepthEpsilon pass. A negative depth is reported before a reversed
  // interval, so top −1 with bottom −2 names the negative depth.
  if (top < -kDepthEpsilon || bottom < -kDepthEpsilon) return editor_text::kNegativeDepth;
  if (bottom - top < -kDepthEpsilon) return editor_text::kBottomAboveTop;
  return std::nullopt;
}

std::optional<std::string> negativeValueError(float value, const std::string& what) {
  // No tolerance applies here, unlike the depth checks: any value below zero is refused.
  if (value < 0) return what + "不能为负数。";
  return std::nullopt;
}

}  // namespace corvane
