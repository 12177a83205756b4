#include "chart/layer_column.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "chart/chart_layout.h"
#include "chart/sample_column.h"
#include "chart/text_widths.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "records/log_rules.h"

namespace corvane {

namespace {

constexpr int kLineBytes = 36;

bool below(float a, float c) { return a - c > kDepthEpsilon; }

// Full-width and ASCII signs that may not begin a line.
bool isClosingFullWidth(std::string_view ch) {
  static constexpr std::array<std::string_view, 13> signs = {
      "、", "。", "”", "】", "｝", "：", "〗", "’", "！", "）", "，", "；", "？"};
  return std::find(signs.begin(), signs.end(), ch) != signs.end();
}

bool isClosingAscii(std::string_view ch) {
  return ch.size() == 1 && std::string_view(",!%;?)]}:").find(ch[0]) != std::string_view::npos;
}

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

std::vector<std::string> splitDescriptionToWidth(const std::string& description, double maxEms) {
  const std::vector<std::string> chars = gbk::characters(description);
  std::vector<std::string> lines;
  std::vector<std::string> line;  // the characters of the line so far
  double ems = 0;
  const auto endLine = [&] {
    std::string text;
    for (const std::string& ch : line) text += ch;
    lines.push_back(std::move(text));
    line.clear();
    ems = 0;
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& ch = chars[i];
    if (ch == "\r" || ch == "\n") {
      if (ch == "\r" && i + 1 < chars.size() && chars[i + 1] == "\n") ++i;
      endLine();
      continue;
    }
    const double w = textEms(ch, false);
    if (!line.empty() && ems + w > maxEms) {
      // A sign that may not begin a line takes the character before it along.
      std::vector<std::string> carried;
      if ((isClosingAscii(ch) || isClosingFullWidth(ch)) && line.size() > 1) {
        carried.push_back(line.back());
        line.pop_back();
      }
      endLine();
      for (std::string& c : carried) {
        ems += textEms(c, false);
        line.push_back(std::move(c));
      }
    }
    line.push_back(ch);
    ems += w;
  }
  if (!line.empty()) endLine();
  return lines;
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

// The hatch of a layer: the pattern tiled over about twice the column's resolution and
// drawn scaled into the rectangle inside the layer's edges.
void drawHatch(DrawingSurface& s, const ChartProfile& pr, const Image& pattern, float t, float b) {
  const LayerColumnProfile& c = pr.layers;
  const int h = pageUnit(b - t - c.hatchHeightLoss);
  if (h <= 0) return;
  s.drawTiledImage(pattern, c.tileWidth, pageUnit(c.tileHeightPer * (b - t - c.tileHeightLoss)),
                   pageUnit(pr.originX + c.hatchInset), pageUnit(t + c.hatchInset), c.hatchWidth, h);
}

// The top-left w x h corner of a picture; white where the picture has no pixels.
Image corner(const Image& image, int w, int h) {
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<std::size_t>(w) * h, 0xFFFFFFFFu);
  for (int y = 0; y < std::min(h, image.height); ++y)
    for (int x = 0; x < std::min(w, image.width); ++x)
      out.pixels[static_cast<std::size_t>(y) * w + x] = image.at(x, y);
  return out;
}

void drawMarks(DrawingSurface& s, const ChartProfile& pr, const LayerRecord& layer,
               ChartImages& images, float t, float b) {
  const LayerColumnProfile& c = pr.layers;
  const float X = pr.originX;
  const std::string name = layerNameOf(layer.描述);
  // Paper and screen mark a cave by the same rule, so both show the same log.
  if (name.find("溶洞") != std::string::npos) {
    s.setBrushColor(BrushColor::Black);
    const float half = c.caveWidth / 2;
    for (int k = 0; k < 6; ++k) {
      const float x = X + 2 + c.caveStep * k;
      s.drawPolygon({{pageUnit(x), pageUnit(t)}, {pageUnit(x + c.caveWidth), pageUnit(t)},
                     {pageUnit(x + half), pageUnit(t + c.caveDepth)}});
      s.drawPolygon({{pageUnit(x), pageUnit(b)}, {pageUnit(x + c.caveWidth), pageUnit(b)},
                     {pageUnit(x + half), pageUnit(b - c.caveDepth)}});
    }
    s.setBrushColor(BrushColor::White);
  }
  if (gbk::endsWith(name, "砂")) {
    const std::string code = sandCodeOf(name);
    if (!code.empty()) s.writeAt(pageUnit(X + c.sandX), pageUnit((t + b) / 2 - c.sandDrop), code);
  }
  const std::string grade = weatheringFileOf(layer.风化程度);
  if (!grade.empty()) {
    // Only the symbol's 9 x 15 corner is used; a missing symbol leaves a white patch.
    const int x = pageUnit(X + c.weatheringX);
    const int y = pageUnit((t + b) / 2 - c.weatheringRise);
    const Image& symbol = images.weathering(grade);
    if (c.weatheringWidth == 9 && c.weatheringHeight == 15)
      s.copyImageRegion(symbol, 0, 0, 9, 15, x, y);
    else
      s.drawImage(corner(symbol, 9, 15), x, y, c.weatheringWidth, c.weatheringHeight);
  }
}

// Depths and thicknesses move left as they gain a digit.
int numberX(float X, const float (&offsets)[3], float value) {
  if (value < 10.0f - kDepthEpsilon) return pageUnit(X - offsets[0]);
  if (value < 100.0f - kDepthEpsilon) return pageUnit(X - offsets[1]);
  return pageUnit(X - offsets[2]);
}

// The hatch of a layer between t and b, then its cave, sand and weathering marks.
void drawHatchAndMarks(DrawingSurface& s, const ChartProfile& pr, const LayerRecord& layer,
                       ChartImages& images, float t, float b) {
  drawHatch(s, pr, images.pattern(layer.岩性花纹), t, b);
  drawMarks(s, pr, layer, images, t, b);
}

// The number row of a layer ending at b: number, elevation, depth and thickness, under the
// boundary when it fits, else stacked under the previous row with a leader down to the
// boundary. rowBottom is where the rows so far end. Returns the row's text line.
int drawNumberRow(DrawingSurface& s, const ChartProfile& pr, float pileTop,
                  const LayerRecord& layer, float previousDepth, float b, float& rowBottom) {
  const LayerColumnProfile& c = pr.layers;
  const float X = pr.originX;
  // The thickness is placed by the value it shows: 16.05 - 6.05 is 10, not the
  // single-precision difference just below it.
  const double thickness = decimalSum(layer.层底深度, -previousDepth);
  const std::string depthText = fixed(layer.层底深度, 2);
  const std::string elevationText = fixed(decimalSum(pileTop, -layer.层底深度), 2);
  const std::string thicknessText = fixed(thickness, 2);

  float rowY;
  if (b - c.rowRise - rowBottom >= -kDepthEpsilon) {
    rowY = b - c.rowRise;
    rowBottom = b;
    s.drawLine(pageUnit(X - c.boundaryLeft), pageUnit(b), pageUnit(X + c.hatchRight), pageUnit(b));
  } else {
    rowY = rowBottom + c.thinRowGap;
    rowBottom += c.thinRowHeight;
    s.drawLine(pageUnit(X - c.boundaryLeft), pageUnit(rowBottom), pageUnit(X - c.leaderEnd),
               pageUnit(rowBottom));
    s.drawLine(pageUnit(X - c.leaderEnd), pageUnit(rowBottom), pageUnit(X), pageUnit(b));
    s.drawLine(pageUnit(X), pageUnit(b), pageUnit(X + c.hatchRight), pageUnit(b));
  }
  const int ry = pageUnit(rowY);
  if (pr.measuredText) {
    const auto centred = [&](const float (&column)[2], const std::string& text) {
      writeInColumn(s, pr, 9, false, X + column[0], X + column[1], TextAlign::Centre,
                    static_cast<float>(ry), text);
    };
    centred(c.numberColumn, layer.层号);
    centred(c.elevationColumn, elevationText);
    centred(c.depthColumn, depthText);
    centred(c.thicknessColumn, thicknessText);
    return ry;
  }
  s.writeAt(pageUnit(X - c.numberX + (4 - gbk::byteLength(layer.层号)) * c.bytePlace), ry, layer.层号);
  s.writeAt(pageUnit(X - c.elevationX + (4 - gbk::byteLength(elevationText)) * c.bytePlace), ry,
            elevationText);
  s.writeAt(numberX(X, c.depthX, layer.层底深度), ry, depthText);
  s.writeAt(numberX(X, c.thicknessX, static_cast<float>(thickness)), ry, thicknessText);
  return ry;
}

// The description of a layer ending at b, written from textY on (past the layer, and the
// page, when it is long), and its recovery: on the number row ry when the text ends above
// the boundary, else after the text with a slant line down to the boundary. textY is left
// below the last line. True when the text ran past the boundary.
bool drawDescription(DrawingSurface& s, const ChartProfile& pr, const LayerRecord& layer,
                     float b, int ry, float& textY) {
  const LayerColumnProfile& c = pr.layers;
  const float X = pr.originX;
  const std::vector<std::string> lines =
      pr.measuredText
          ? splitDescriptionToWidth(layer.描述, (c.descriptionRight - c.descriptionX - pr.textMargin) /
                                                   (10 * pr.unitsPerPoint))
          : splitDescription(layer.描述);
  if (!lines.empty()) {
    s.setFont(10, false);
    for (const auto& line : lines) {
      s.writeAt(pageUnit(X + c.descriptionX), pageUnit(textY), line);
      textY += c.lineStep;
    }
    s.setFont(9, false);
  }

  const int recoveryX = pageUnit(X + c.recoveryX + (4 - gbk::byteLength(layer.采取率)) * c.bytePlace);
  const auto writeRecovery = [&](int y) {
    if (pr.measuredText)
      writeInColumn(s, pr, 9, false, X + c.recoveryColumn[0], X + c.recoveryColumn[1],
                    TextAlign::Centre, static_cast<float>(y), layer.采取率);
    else
      s.writeAt(recoveryX, y, layer.采取率);
  };
  if (textY - b >= -kDepthEpsilon) {
    writeRecovery(pageUnit(textY - c.overflowRecoveryRise));
    s.drawLine(pageUnit(X + c.slantFrom), pageUnit(b), pageUnit(X + c.slantTo), pageUnit(textY));
    s.drawLine(pageUnit(X + c.slantTo), pageUnit(textY), pageUnit(X + c.descriptionRight),
               pageUnit(textY));
    return true;
  }
  writeRecovery(ry);
  s.drawLine(pageUnit(X + c.hatchRight), pageUnit(b), pageUnit(X + c.descriptionRight), pageUnit(b));
  return false;
}

}  // namespace

int settledPage(const ChartPageData& data, int page, const ChartProfile& pr) {
  if (data.layers.empty()) return page;
  const float last = profileDepthPosition(pr, data.layers.back().层底深度, data.hole.比例);
  while (page > 1 && !below(last, pr.originY + static_cast<float>(page - 1) * pr.pageDepthUnits))
    --page;
  return page;
}

PageDraw drawChartPage(DrawingSurface& s, const ChartPageData& data, ChartImages& images,
                       int& currentPage, std::string* label, const ChartProfile& pr) {
  const LayerColumnProfile& c = pr.layers;
  const float Y = pr.originY;
  const int scale = data.hole.比例;
  const int p = currentPage;
  const float shift = static_cast<float>(p - 1) * pr.pageDepthUnits;
  const float pageTop = Y + shift;
  const float pageBottom = Y + static_cast<float>(p) * pr.pageDepthUnits;

  s.setPenWidth(0);
  s.setFont(9, false);

  PageDraw result = PageDraw::Final;
  float rowBottom = Y;
  float textY = Y + c.firstLineDrop;
  bool overflow = false;
  int drawnOnPage = 0;
  float previousDepth = 0;

  const std::size_t n = data.layers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LayerRecord& layer = data.layers[i];
    float b = profileDepthPosition(pr, layer.层底深度, scale);
    float t = i == 0 ? Y : profileDepthPosition(pr, previousDepth, scale);

    if (!below(b, pageTop)) {
      // The layer lies on earlier pages. A page beyond the last layer steps back; page 1
      // never does (a hole whose layers all lie at depth 0 still has its first page).
      if (i + 1 == n && settledPage(data, p, pr) < p) {
        currentPage = p - 1;
        result = PageDraw::SteppedBack;
      }
      previousDepth = layer.层底深度;
      continue;
    }
    if (below(b, pageBottom)) {
      // The layer goes on to a later page: only its hatch and marks here.
      const float top = drawnOnPage == 0 ? Y : t - shift;
      const float bottom = Y + pr.pageDepthUnits;
      drawHatchAndMarks(s, pr, layer, images, top, bottom);
      break;
    }
    b -= shift;
    t = drawnOnPage == 0 ? Y : t - shift;
    ++drawnOnPage;
    if (drawnOnPage == 1) rowBottom = Y;

    const int ry = drawNumberRow(s, pr, data.hole.桩顶标高, layer, previousDepth, b, rowBottom);
    if (i == 0) textY = Y + c.firstLineDrop;
    else textY = overflow ? textY + c.firstLineDrop : t + c.firstLineDrop;
    overflow = drawDescription(s, pr, layer, b, ry, textY);
    drawHatchAndMarks(s, pr, layer, images, t, b);

    previousDepth = layer.层底深度;
    if (sameDepth(b, Y + pr.pageDepthUnits)) break;
  }

  if (result == PageDraw::Final) {
    const std::string text =
        pageLabel(data.pagesBefore + currentPage, currentPage, data.hole.YS, data.pagesTotal);
    if (pr.pageLabelInBox)
      if (const TextBox* box = headerBox("BQ25")) drawTextBox(s, *box, text);
    if (label) *label = text;
    s.setFont(9, false);
    drawSamples(s, data.hole.比例, data.samples, currentPage, pr);
  }
  return result;
}

}  // namespace corvane
