#include "chart/layer_column.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "chart/chart_layout.h"
#include "chart/sample_column.h"
#include "common/gbk.h"
#include "common/numbers.h"

namespace corvane {

namespace {

constexpr float kEps = 1e-7f;
constexpr int kLineBytes = 36;

bool below(float a, float c) { return a - c > kEps; }

// Full-width and ASCII signs that may not begin a line.
bool isClosingFullWidth(std::string_view ch) {
  static constexpr std::array<std::string_view, 13> signs = {
      "、", "。", "”", "】", "｝", "：", "〗", "’", "！", "）", "，", "；", "？"};
  return std::find(signs.begin(), signs.end(), ch) != signs.end();
}

bool isClosingAscii(std::string_view ch) {
  return ch.size() == 1 && std::string_view(",!%;?)]}:").find(ch[0]) != std::string_view::npos;
}

int trunc(float v) { return static_cast<int>(v); }

// Numbers on the page: rounded as the typed value, two decimals.
std::string two(float v) { return fixed(storedValue(v), 2); }

}  // namespace

std::vector<std::string> splitDescription(const std::string& description) {
  const std::vector<std::string> chars = gbk::characters(description);
  std::vector<std::string> lines;
  std::string line;
  int count = 0;
  auto endLine = [&] {
    lines.push_back(std::move(line));
    line.clear();
    count = 0;
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& ch = chars[i];
    if (ch == "\r" || ch == "\n") {
      if (ch == "\r" && i + 1 < chars.size() && chars[i + 1] == "\n") ++i;
      endLine();
      continue;
    }
    const int w = gbk::byteLength(ch);
    if (w == 2 && count + 1 == kLineBytes) {
      // The character would straddle the limit.
      if (isClosingFullWidth(ch)) {
        line += ch;
        endLine();
      } else {
        endLine();
        line = ch;
        count = w;
      }
      continue;
    }
    line += ch;
    count += w;
    if (count >= kLineBytes) {
      if (i + 1 < chars.size() &&
          (isClosingAscii(chars[i + 1]) || isClosingFullWidth(chars[i + 1]))) {
        line += chars[++i];
      }
      endLine();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string layerNameOf(const std::string& description) {
  std::size_t p = description.find("：");
  if (p == std::string::npos) p = description.find(':');
  if (p == std::string::npos) return {};
  return description.substr(0, p);
}

std::string sandCodeOf(const std::string& name) {
  static const std::array<std::pair<const char*, const char*>, 7> codes = {{
      {"粉细砂", "fx"}, {"中粗砂", "zc"}, {"粉砂", "f"}, {"细砂", "x"},
      {"中砂", "z"}, {"粗砂", "c"}, {"砾砂", "l"}}};
  for (const auto& [end, code] : codes)
    if (gbk::endsWith(name, end)) return code;
  return {};
}

std::string weatheringFileOf(const std::string& grade) {
  for (const char* g : {"全风化", "强风化", "中风化", "微风化", "未风化"})
    if (grade == g) return grade;
  return {};
}

std::string pageLabel(int pageOfProject, int page, int holePages, int projectPages) {
  return "第" + std::to_string(pageOfProject) + "页(本孔" + std::to_string(page) + "/" +
         std::to_string(holePages) + ")，共" + std::to_string(projectPages) + "页";
}

namespace {

constexpr float X = ChartLayout::originX;
constexpr float Y = ChartLayout::originY;

// The hatch of a layer in the rectangle from (X + 1, t + 1), 63 wide and b - t - 1 high:
// the pattern tiled over twice the resolution and drawn scaled into it.
void drawHatch(DrawingSurface& s, const Image& pattern, float t, float b) {
  const int h = trunc(b - t - 1);
  if (h <= 0) return;
  const Image tiled = makeTiledImage(pattern, 128, trunc(2 * (b - t - 1)));
  s.drawImage(tiled, trunc(X + 1), trunc(t + 1), 63, h);
}

void drawMarks(DrawingSurface& s, const LayerRecord& layer, ChartImages& images, float t,
               float b) {
  const std::string name = layerNameOf(layer.描述);
  if (name.find("溶洞") != std::string::npos) {
    s.setBrushColor(BrushColor::Black);
    for (int k = 0; k < 6; ++k) {
      const float x = X + 2 + 11 * k;
      s.drawPolygon({{trunc(x), trunc(t)}, {trunc(x + 6), trunc(t)}, {trunc(x + 3), trunc(t + 6)}});
      s.drawPolygon({{trunc(x), trunc(b)}, {trunc(x + 6), trunc(b)}, {trunc(x + 3), trunc(b - 6)}});
    }
    s.setBrushColor(BrushColor::White);
  }
  if (gbk::endsWith(name, "砂")) {
    const std::string code = sandCodeOf(name);
    if (!code.empty()) s.writeAt(trunc(X + 30), trunc((t + b) / 2 - 5), code);
  }
  const std::string grade = weatheringFileOf(layer.风化程度);
  if (!grade.empty()) {
    // A missing symbol leaves a white patch of the symbol's size.
    s.copyImageRegion(images.weathering(grade), 0, 0, 9, 15, trunc(X + 28),
                      trunc((t + b) / 2 - 8));
  }
}

int depthX(float base, float value) {
  if (value < 10.0f - kEps) return trunc(base);
  if (value < 100.0f - kEps) return trunc(base - 3);
  return trunc(base - 6);
}

}  // namespace

int drawChartPage(DrawingSurface& s, const ChartPageData& data, ChartImages& images,
                  int& currentPage, std::string* label) {
  const int scale = data.hole.比例;
  const int p = currentPage;
  const float shift = static_cast<float>(p - 1) * ChartLayout::kPageDepthUnits;
  const float pageTop = Y + shift;
  const float pageBottom = Y + static_cast<float>(p) * ChartLayout::kPageDepthUnits;

  s.setPenWidth(0);
  s.setFont(9, false);

  int result = 1;
  float rowBottom = Y;
  float textY = Y + 4;
  bool overflow = false;
  int drawnOnPage = 0;
  float previousDepth = 0;

  const std::size_t n = data.layers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LayerRecord& layer = data.layers[i];
    float b = depthPosition(layer.层底深度, scale);
    float t = i == 0 ? Y : depthPosition(previousDepth, scale);

    if (!below(b, pageTop)) {
      // The layer lies on earlier pages. A page beyond the last layer steps back; page 1
      // never does (a hole whose layers all lie at depth 0 still has its first page).
      if (i + 1 == n && p > 1) {
        currentPage = p - 1;
        result = 0;
      }
      previousDepth = layer.层底深度;
      continue;
    }
    if (below(b, pageBottom)) {
      // The layer goes on to a later page: only its hatch and marks here.
      const float top = drawnOnPage == 0 ? Y : t - shift;
      const float bottom = Y + ChartLayout::kPageDepthUnits;
      drawHatch(s, images.pattern(layer.岩性花纹), top, bottom);
      drawMarks(s, layer, images, top, bottom);
      break;
    }
    b -= shift;
    t = drawnOnPage == 0 ? Y : t - shift;
    ++drawnOnPage;
    if (drawnOnPage == 1) rowBottom = Y;

    const float thickness = layer.层底深度 - previousDepth;
    const std::string depthText = two(layer.层底深度);
    const std::string elevationText = fixed(decimalSum(data.hole.桩顶标高, -layer.层底深度), 2);
    const std::string thicknessText = fixed(decimalSum(layer.层底深度, -previousDepth), 2);

    // Number row: under the boundary when it fits, else stacked under the previous row
    // with a leader down to the boundary.
    float rowY;
    if (b - 12 - rowBottom >= -kEps) {
      rowY = b - 12;
      rowBottom = b;
      s.drawLine(trunc(X - 140), trunc(b), trunc(X + 64), trunc(b));
    } else {
      rowY = rowBottom + 2;
      rowBottom += 14;
      s.drawLine(trunc(X - 140), trunc(rowBottom), trunc(X - 5), trunc(rowBottom));
      s.drawLine(trunc(X - 5), trunc(rowBottom), trunc(X), trunc(b));
      s.drawLine(trunc(X), trunc(b), trunc(X + 64), trunc(b));
    }
    const int ry = trunc(rowY);
    s.writeAt(trunc(X - 141 + (4 - gbk::byteLength(layer.层号)) * 3.0f), ry, layer.层号);
    s.writeAt(trunc(X - 111 + (4 - gbk::byteLength(elevationText)) * 3.0f), ry, elevationText);
    s.writeAt(depthX(X - 71, layer.层底深度), ry, depthText);
    s.writeAt(depthX(X - 31, thickness), ry, thicknessText);

    // Description, written on past the layer (and the page) when it is long.
    if (i == 0) textY = Y + 4;
    else textY = overflow ? textY + 4 : t + 4;
    const std::vector<std::string> lines = splitDescription(layer.描述);
    if (!lines.empty()) {
      s.setFont(10, false);
      for (const auto& line : lines) {
        s.writeAt(trunc(X + 112), trunc(textY), line);
        textY += 15;
      }
      s.setFont(9, false);
    }

    const int recoveryX = trunc(X + 71 + (4 - gbk::byteLength(layer.采取率)) * 3.0f);
    if (textY - b >= -kEps) {
      s.writeAt(recoveryX, trunc(textY - 13), layer.采取率);
      s.drawLine(trunc(X + 64), trunc(b), trunc(X + 68), trunc(textY));
      s.drawLine(trunc(X + 68), trunc(textY), trunc(X + 360), trunc(textY));
      overflow = true;
    } else {
      s.writeAt(recoveryX, ry, layer.采取率);
      s.drawLine(trunc(X + 64), trunc(b), trunc(X + 360), trunc(b));
      overflow = false;
    }

    drawHatch(s, images.pattern(layer.岩性花纹), t, b);
    drawMarks(s, layer, images, t, b);

    previousDepth = layer.层底深度;
    if (sameDepth(b, Y + ChartLayout::kPageDepthUnits)) break;
  }

  if (result == 1) {
    const std::string text =
        pageLabel(data.pagesBefore + currentPage, currentPage, data.hole.YS, data.pagesTotal);
    if (const TextBox* box = headerBox("BQ25")) drawTextBox(s, *box, text);
    if (label) *label = text;
    s.setFont(9, false);
    drawSamples(s, data.hole.比例, data.samples, currentPage);
  }
  return result;
}

}  // namespace corvane
