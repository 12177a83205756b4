/*
 * Builds the page as one DXF drawing held in memory. Each drawing call appends one entity's groups
 * to `entities_`, turning page units into millimetres with y flipped. Every handle comes from the
 * single `nextHandle_` counter: the constructor takes the fixed records' handles first, and
 * entities and pictures then take theirs in call order. `pictureOf` stores each distinct picture
 * once, and each placement adds a reactor handle; `classes()` and `objects()` later read those
 * lists. `document()` builds every section from the current state, so it belongs after the last
 * drawing call.
 */
#include "chart/dxf_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/chart_layout.h"
#include "common/gbk.h"

namespace corvane {

namespace {

// A page unit is a quarter millimetre; the sheet is A4 with y growing upwards.
constexpr double kMmPerUnit = 0.25;
constexpr double kSheetWidth = ChartLayout::kPageWidth * kMmPerUnit;
constexpr double kSheetHeight = ChartLayout::kPageHeight * kMmPerUnit;
// A text's height in a drawing is the height of its capitals, about this share of the em
// in the Song-style faces; the page gives the em.
constexpr double kCapShare = 0.7;
// The face the text style names: the Song-style face installed with the program, and the
// family name a CAD system on a Chinese desktop resolves to its own Song face.
constexpr const char* kSongFontFile = "NotoSerifCJK-Regular.ttc";
constexpr const char* kSongFamily = "宋体";

double mmX(double x) { return x * kMmPerUnit; }
// The page's y grows downwards and the sheet's grows upwards, so page y 0 lands on the sheet's top
// edge. Page y 40 lands 10 mm below it.
double mmY(double y) { return kSheetHeight - y * kMmPerUnit; }

// Six decimals with trailing zeros cut, but one zero is kept after a bare point: 2.5 gives "2.5",
// 3 gives "3.0" and 0 gives "0.0".
std::string num(double v) {
  // Values this close to zero become exactly 0, so a tiny negative never prints as "-0.0".
  if (std::fabs(v) < 5e-7) v = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s += '0';
  return s;
}

// Handles are written as uppercase hexadecimal without leading zeros: 255 gives "FF".
std::string hex(std::uint32_t handle) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", handle);
  return buf;
}

// One group: its code right-aligned in three places, then its value, each on a line.
void group(std::string& out, int code, const std::string& value) {
  // Four-digit codes such as 1001 simply take four places; the buffer holds them with the newline
  // and the terminator.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d\n", code);
  out += buf;
  out += value;
  out += '\n';
}
void group(std::string& out, int code, int value) { group(out, code, std::to_string(value)); }
void groupNum(std::string& out, int code, double value) { group(out, code, num(value)); }
void groupHandle(std::string& out, int code, std::uint32_t handle) { group(out, code, hex(handle)); }
// Writes x under `code`, y under `code + 10` and a zero z under `code + 20`, so code 10 gives
// groups 10, 20 and 30.
void point(std::string& out, int code, double x, double y) {
  groupNum(out, code, x);
  groupNum(out, code + 10, y);
  groupNum(out, code + 20, 0);
}
void point2(std::string& out, int code, double x, double y) {
  groupNum(out, code, x);
  groupNum(out, code + 10, y);
}

// The lineweights a drawing may name, in hundredths of a millimetre.
int lineweightOf(int penWidth) {
  static const int standard[] = {0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  // One pen width step is 25 hundredths of a millimetre, and width 0 counts as 1. Width 3 wants
  // 75; 70 and 80 are equally near, and the strict comparison keeps the first one found, 70.
  // Anything past 211 also gives 211.
  const int wanted = std::max(penWidth, 1) * 25;
  int best = standard[0];
  for (int w : standard)
    if (std::abs(w - wanted) < std::abs(best - wanted)) best = w;
  return best;
}

// An object's reactor list that names only its owner.
void reactors(std::string& out, std::uint32_t owner) {
  group(out, 102, "{ACAD_REACTORS");
  groupHandle(out, 330, owner);
  group(out, 102, "}");
}

}  // namespace

// Runs in two passes: first code points are checked and escaped, then runs of "%" are rewritten.
std::string dxfText(const std::string& text) {
  std::string decoded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = gbk::decodeUtf8(text, pos);
    if (cp < 0x20) {
      // Caret escapes put the control code 0x40 higher: a tab (0x09) becomes "^I" and a line feed
      // becomes "^J", so the value stays on one line.
      decoded += '^';
      decoded += static_cast<char>(cp + 0x40);
    } else if (cp == '^') {
      decoded += "^ ";
    } else if (cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      gbk::appendUtf8(decoded, U'\uFFFD');
    } else {
      gbk::appendUtf8(decoded, cp);
    }
  }
  // Two or more "%" in a row open a control code; "%%%" is one literal "%".
  std::string out;
  for (std::size_t i = 0; i < decoded.size();) {
    if (decoded[i] != '%') {
      out += decoded[i++];
      continue;
    }
    std::size_t j = i;
    while (j < decoded.size() && decoded[j] == '%') ++j;
    // A lone "%" stays as it is. In a longer run each "%" becomes "%%%", so "%%" is written as six
    // percent signs and reads back as two.
    if (j - i == 1) out += '%';
    else
      for (std::size_t k = i; k < j; ++k) out += "%%%";
    i = j;
  }
  return out;
}

DxfSurface::DxfSurface(const ImageCodec& codec, std::string pictureStem)
    : codec_(codec), pictureStem_(std::move(pictureStem)) {
  // The fixed records take handles 1 upwards in this order, so `vportTable` is 1 and `vport` is 2.
  // No entity can take one of them, and the tables, blocks and objects sections refer to them.
  for (std::uint32_t* p : {&h_.vportTable, &h_.vport, &h_.ltypeTable, &h_.byBlock, &h_.byLayer,
                           &h_.continuous, &h_.layerTable, &h_.layer0, &h_.frame, &h_.text,
                           &h_.layers, &h_.samples, &h_.styleTable, &h_.standardStyle,
                           &h_.songStyle, &h_.viewTable, &h_.ucsTable, &h_.appidTable, &h_.acad,
                           &h_.dimstyleTable, &h_.dimstyle, &h_.blockRecordTable,
                           &h_.modelRecord, &h_.paperRecord, &h_.modelBlock, &h_.modelEnd,
                           &h_.paperBlock, &h_.paperEnd, &h_.rootDict, &h_.groupDict,
                           &h_.layoutDict, &h_.modelLayout, &h_.paperLayout, &h_.imageDict,
                           &h_.imageVars})
    *p = next();
}

// A point is 4/3 page units here, so 9 points is an em of 12 units. Bold has no effect on the
// drawing.
void DxfSurface::setFont(int pointSize, bool) { fontUnits_ = pointSize * 4.0 / 3.0; }

void DxfSurface::setFontHeight(int height, bool) { fontUnits_ = height; }

// Picks the layer for the page part now drawing. The frame part, and any value the switch does not
// list, go to the frame layer.
const char* DxfSurface::partLayer() const {
  switch (part()) {
    case PagePart::Layers: return kLayersLayer;
    case PagePart::Samples: return kSamplesLayer;
    case PagePart::Frame: break;
  }
  return kFrameLayer;
}

// Each entity takes a fresh handle and is owned by the model-space block record. A colour is
// written only for inked entities whose ink is not black: r 255, g 128, b 0 gives 420 = 16744448.
std::string DxfSurface::entityHead(const char* type, const std::string& layer, bool inked) {
  std::string out;
  group(out, 0, type);
  groupHandle(out, 5, next());
  groupHandle(out, 330, h_.modelRecord);
  group(out, 100, "AcDbEntity");
  group(out, 8, layer);
  // Black is the layer's colour, which a CAD screen shows against its own background.
  if (inked && !(ink_ == kBlackInk))
    group(out, 420, ((ink_.r & 255) << 16) | ((ink_.g & 255) << 8) | (ink_.b & 255));
  return out;
}

// The page's background is the sheet itself: white areas are not drawn.
void DxfSurface::clear(int, int, int, int) {}

void DxfSurface::drawLine(int x1, int y1, int x2, int y2) {
  // The lineweight comes from the pen width set last.
  std::string e = entityHead("LINE", partLayer(), true);
  group(e, 370, lineweightOf(penWidth_));
  group(e, 100, "AcDbLine");
  point(e, 10, mmX(x1), mmY(y1));
  point(e, 11, mmX(x2), mmY(y2));
  entities_ += e;
}

void DxfSurface::polyline(const std::vector<SurfacePoint>& points) {
  std::string e = entityHead("LWPOLYLINE", partLayer(), true);
  group(e, 370, lineweightOf(penWidth_));
  group(e, 100, "AcDbPolyline");
  group(e, 90, static_cast<int>(points.size()));
  // Flag 1 closes the outline, so every polyline here, a two-point one included, returns to its
  // first point.
  group(e, 70, 1);
  groupNum(e, 43, 0);
  for (const SurfacePoint& p : points) point2(e, 10, mmX(p.x), mmY(p.y));
  entities_ += e;
}

// A black fill: SOLID for a triangle or a rectangle, HATCH for any other outline.
void DxfSurface::solid(const std::vector<SurfacePoint>& points) {
  // Only an axis-aligned rectangle whose corners come in order counts. A four-point outline that
  // fails the test, such as a rotated square, becomes a HATCH.
  const bool rectangle = points.size() == 4 && points[0].y == points[1].y &&
                         points[1].x == points[2].x && points[2].y == points[3].y &&
                         points[3].x == points[0].x;
  if (points.size() == 3 || rectangle) {
    std::string e = entityHead("SOLID", partLayer(), true);
    group(e, 100, "AcDbTrace");
    // The corners go round the outline as 1, 2, 4, 3; a triangle repeats its last corner.
    const SurfacePoint& a = points[0];
    const SurfacePoint& b = points[1];
    const SurfacePoint& c = points[2];
    const SurfacePoint& d = rectangle ? points[3] : points[2];
    point(e, 10, mmX(a.x), mmY(a.y));
    point(e, 11, mmX(b.x), mmY(b.y));
    point(e, 12, mmX(d.x), mmY(d.y));
    point(e, 13, mmX(c.x), mmY(c.y));
    entities_ += e;
    return;
  }
  // A solid-filled hatch with one boundary path through the points in their given order.
  std::string e = entityHead("HATCH", partLayer(), true);
  group(e, 100, "AcDbHatch");
  point(e, 10, 0, 0);
  groupNum(e, 210, 0);
  groupNum(e, 220, 0);
  groupNum(e, 230, 1);
  group(e, 2, "SOLID");
  group(e, 70, 1);
  group(e, 71, 0);
  group(e, 91, 1);
  group(e, 92, 3);  // an outer boundary given as a polyline
  group(e, 72, 0);
  group(e, 73, 1);
  // The vertex count has to match the number of points written after it.
  group(e, 93, static_cast<int>(points.size()));
  for (const SurfacePoint& p : points) point2(e, 10, mmX(p.x), mmY(p.y));
  group(e, 97, 0);
  group(e, 75, 0);
  group(e, 76, 1);
  group(e, 98, 0);
  entities_ += e;
}

void DxfSurface::drawRectangle(int x1, int y1, int x2, int y2) {
  // The corners go round in order, so `solid` sees a rectangle and writes a SOLID. The fill comes
  // before the outline, so the outline follows it in the entity list.
  const std::vector<SurfacePoint> corners = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  if (brush_ == BrushColor::Black) solid(corners);
  polyline(corners);
}

void DxfSurface::fillRectangle(int x1, int y1, int x2, int y2) {
  // Only black fills are written; a white fill is the bare sheet.
  if (brush_ == BrushColor::Black) solid({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void DxfSurface::drawPolygon(const std::vector<SurfacePoint>& points) {
  // Fewer than two points draw nothing. Two points draw only an outline even with a black brush,
  // because a fill needs three.
  if (points.size() < 2) return;
  if (brush_ == BrushColor::Black && points.size() >= 3) solid(points);
  polyline(points);
}

void DxfSurface::writeAt(int x, int y, const std::string& text) {
  if (text.empty()) return;
  std::string e = entityHead("TEXT", kTextLayer, true);
  group(e, 100, "AcDbText");
  // Placed on its baseline, which the page puts a fixed share of the em below the top.
  point(e, 10, mmX(x), mmY(y + kTextBaselineDrop * fontUnits_));
  // The height is the capitals' height in millimetres: a 12-unit em is 3 mm, and 3 × 0.7 gives
  // 2.1.
  groupNum(e, 40, fontUnits_ * kMmPerUnit * kCapShare);
  group(e, 1, dxfText(text));
  group(e, 7, kTextStyle);
  // A TEXT entity ends with a second AcDbText subclass marker after its style.
  group(e, 100, "AcDbText");
  entities_ += e;
}

std::size_t DxfSurface::pictureOf(const Image& image) {
  // The key is the raw pixel bytes plus "WxH". Two pictures with the same six pixels, one 2x3 and
  // one 3x2, therefore stay apart.
  std::string key(reinterpret_cast<const char*>(image.pixels.data()),
                  image.pixels.size() * sizeof(std::uint32_t));
  key += std::to_string(image.width) + "x" + std::to_string(image.height);
  auto it = pictureIndex_.find(key);
  if (it != pictureIndex_.end()) return it->second;
  // `pictures_` and `defs_` grow together, so one index names the same picture in both;
  // `objects()` depends on this. The first picture is written as "<stem>_1.png".
  const std::size_t index = pictures_.size();
  DxfPicture file;
  file.fileName = pictureStem_ + "_" + std::to_string(index + 1) + ".png";
  file.png = codec_.encodePng(opaqueOnWhite(image));
  pictures_.push_back(std::move(file));
  PictureDef def;
  // A definition's handle is taken the first time its picture is seen, so it can fall between
  // entity handles.
  def.handle = next();
  def.width = image.width;
  def.height = image.height;
  defs_.push_back(def);
  pictureIndex_.emplace(std::move(key), index);
  return index;
}

void DxfSurface::drawImage(const Image& image, int x, int y, int w, int h) {
  // A picture with fewer pixels than width × height is skipped like an empty one.
  if (w <= 0 || h <= 0 || image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return;  // an empty picture leaves the sheet white
  const std::size_t index = pictureOf(image);
  PlacedImage placed;
  placed.picture = index;
  std::string e = entityHead("IMAGE", partLayer(), false);
  // `entityHead` has just taken the entity's handle, so it is the counter minus one. No other
  // `next()` may run between the two lines.
  placed.handle = nextHandle_ - 1;
  placed.reactor = next();
  // Each placement gets its own reactor, listed on the shared definition and written later by
  // `objects()`.
  defs_[index].reactors.push_back(placed.reactor);
  images_.push_back(placed);
  group(e, 100, "AcDbRasterImage");
  group(e, 90, 0);
  // The insertion point is the picture's lower-left corner; U and V span one pixel.
  point(e, 10, mmX(x), mmY(y + h));
  // The U and V vectors are millimetres per pixel: 36 units over a 9-pixel width is 9 mm / 9, so 1
  // mm per pixel.
  point(e, 11, w * kMmPerUnit / image.width, 0);
  point(e, 12, 0, h * kMmPerUnit / image.height);
  point2(e, 13, image.width, image.height);
  groupHandle(e, 340, defs_[index].handle);
  group(e, 70, 3);
  group(e, 280, 0);
  group(e, 281, 50);
  group(e, 282, 50);
  group(e, 283, 0);
  groupHandle(e, 360, placed.reactor);
  group(e, 71, 1);
  group(e, 91, 2);
  // The clip rectangle runs from the outer corner of the first pixel to that of the last, half a
  // pixel beyond the centres, so the whole picture shows.
  point2(e, 14, -0.5, -0.5);
  point2(e, 14, image.width - 0.5, image.height - 0.5);
  entities_ += e;
}

void DxfSurface::copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) {
  // Draws the region at one page unit per source pixel, so its size on the sheet is w × h units.
  if (w <= 0 || h <= 0) return;
  drawImage(imageRegion(image, sx, sy, w, h), x, y, w, h);
}

// `$HANDSEED` takes the counter's value when this runs, which is above every handle handed out so
// far. Drawing after the document is built would reuse handles.
std::string DxfSurface::header() const {
  std::string o;
  group(o, 0, "SECTION");
  group(o, 2, "HEADER");
  group(o, 9, "$ACADVER");
  // AC1021 is the version string of the 2007 format named in the class comment.
  group(o, 1, "AC1021");
  group(o, 9, "$ACADMAINTVER");
  group(o, 70, 0);
  group(o, 9, "$DWGCODEPAGE");
  group(o, 3, "ANSI_936");
  group(o, 9, "$INSBASE");
  point(o, 10, 0, 0);
  group(o, 9, "$EXTMIN");
  point(o, 10, 0, 0);
  group(o, 9, "$EXTMAX");
  point(o, 10, kSheetWidth, kSheetHeight);
  group(o, 9, "$LIMMIN");
  point2(o, 10, 0, 0);
  group(o, 9, "$LIMMAX");
  point2(o, 10, kSheetWidth, kSheetHeight);
  group(o, 9, "$CLAYER");
  group(o, 8, "0");
  group(o, 9, "$TEXTSTYLE");
  group(o, 7, kTextStyle);
  group(o, 9, "$LUNITS");
  group(o, 70, 2);
  group(o, 9, "$LUPREC");
  group(o, 70, 2);
  group(o, 9, "$INSUNITS");
  group(o, 70, 4);  // millimetres
  group(o, 9, "$MEASUREMENT");
  group(o, 70, 1);  // metric
  group(o, 9, "$LWDISPLAY");
  group(o, 290, 1);
  group(o, 9, "$HANDSEED");
  groupHandle(o, 5, nextHandle_);
  group(o, 0, "ENDSEC");
  return o;
}

std::string DxfSurface::classes() const {
  std::string o;
  group(o, 0, "SECTION");
  group(o, 2, "CLASSES");
  struct Class {
    const char* record;
    const char* cpp;
    const char* app;
    int proxyFlags;
    int instances;
    bool entity;
  };
  // Instance counts follow the current lists: one IMAGE and one reactor per placement, and one
  // IMAGEDEF per distinct picture.
  const int placed = static_cast<int>(images_.size());
  const Class list[] = {
      {"LAYOUT", "AcDbLayout", "ObjectDBX Classes", 0, 2, false},
      {"IMAGE", "AcDbRasterImage", "ISM", 2175, placed, true},
      {"IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, static_cast<int>(defs_.size()), false},
      {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 1, placed, false},
      {"RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, 1, false},
  };
  for (const Class& c : list) {
    group(o, 0, "CLASS");
    group(o, 1, c.record);
    group(o, 2, c.cpp);
    group(o, 3, c.app);
    group(o, 90, c.proxyFlags);
    group(o, 91, c.instances);
    group(o, 280, 0);
    group(o, 281, c.entity ? 1 : 0);
  }
  group(o, 0, "ENDSEC");
  return o;
}

std::string DxfSurface::tables() const {
  std::string o;
  // Every table is written with owner handle 0.
  auto table = [&](const char* name, std::uint32_t handle, int count, bool dimstyle = false) {
    group(o, 0, "TABLE");
    group(o, 2, name);
    groupHandle(o, 5, handle);
    groupHandle(o, 330, 0);
    group(o, 100, "AcDbSymbolTable");
    group(o, 70, count);
    if (dimstyle) group(o, 100, "AcDbDimStyleTable");
  };
  // `handleCode` exists for the DIMSTYLE record, which gives its handle under code 105 rather than
  // 5.
  auto record = [&](const char* type, std::uint32_t handle, std::uint32_t owner,
                    const char* subclass, const std::string& name, int handleCode = 5) {
    group(o, 0, type);
    groupHandle(o, handleCode, handle);
    groupHandle(o, 330, owner);
    group(o, 100, "AcDbSymbolTableRecord");
    group(o, 100, subclass);
    group(o, 2, name);
    group(o, 70, 0);
  };
  auto endTable = [&] { group(o, 0, "ENDTAB"); };

  group(o, 0, "SECTION");
  group(o, 2, "TABLES");

  // The single active view is centred on the sheet, and its height is 5% more than the sheet's so
  // the whole sheet fits.
  table("VPORT", h_.vportTable, 1);
  record("VPORT", h_.vport, h_.vportTable, "AcDbViewportTableRecord", "*Active");
  point2(o, 10, 0, 0);
  point2(o, 11, 1, 1);
  point2(o, 12, kSheetWidth / 2, kSheetHeight / 2);
  point2(o, 13, 0, 0);
  point2(o, 14, 10, 10);
  point2(o, 15, 10, 10);
  groupNum(o, 16, 0);
  groupNum(o, 26, 0);
  groupNum(o, 36, 1);
  point(o, 17, 0, 0);
  groupNum(o, 40, kSheetHeight * 1.05);
  groupNum(o, 41, kSheetWidth / kSheetHeight);
  groupNum(o, 42, 50);
  groupNum(o, 43, 0);
  groupNum(o, 44, 0);
  groupNum(o, 50, 0);
  groupNum(o, 51, 0);
  group(o, 71, 0);
  group(o, 72, 1000);
  group(o, 73, 1);
  group(o, 74, 3);
  group(o, 75, 0);
  group(o, 76, 0);
  group(o, 77, 0);
  group(o, 78, 0);
  endTable();

  table("LTYPE", h_.ltypeTable, 3);
  for (auto [handle, name] : {std::pair{h_.byBlock, "ByBlock"}, std::pair{h_.byLayer, "ByLayer"},
                              std::pair{h_.continuous, "Continuous"}}) {
    record("LTYPE", handle, h_.ltypeTable, "AcDbLinetypeTableRecord", name);
    // Only Continuous carries a description; ByBlock and ByLayer get an empty one.
    group(o, 3, handle == h_.continuous ? "Solid line" : "");
    group(o, 72, 65);
    group(o, 73, 0);
    groupNum(o, 40, 0);
  }
  endTable();

  // The count of 5 matches the five layers in the loop below. Each layer has colour 7 and
  // lineweight -3.
  table("LAYER", h_.layerTable, 5);
  for (auto [handle, name] :
       {std::pair{h_.layer0, "0"}, std::pair{h_.frame, kFrameLayer}, std::pair{h_.text, kTextLayer},
        std::pair{h_.layers, kLayersLayer}, std::pair{h_.samples, kSamplesLayer}}) {
    record("LAYER", handle, h_.layerTable, "AcDbLayerTableRecord", name);
    group(o, 62, 7);
    group(o, 6, "Continuous");
    group(o, 370, -3);
  }
  endTable();

  table("STYLE", h_.styleTable, 2);
  record("STYLE", h_.standardStyle, h_.styleTable, "AcDbTextStyleTableRecord", "Standard");
  groupNum(o, 40, 0);
  groupNum(o, 41, 1);
  groupNum(o, 50, 0);
  group(o, 71, 0);
  groupNum(o, 42, 2.5);
  group(o, 3, "txt");
  group(o, 4, "");
  // This is the style `writeAt` names, and the header names it as the current style.
  record("STYLE", h_.songStyle, h_.styleTable, "AcDbTextStyleTableRecord", kTextStyle);
  groupNum(o, 40, 0);
  groupNum(o, 41, 1);
  groupNum(o, 50, 0);
  group(o, 71, 0);
  groupNum(o, 42, 3);
  group(o, 3, kSongFontFile);
  group(o, 4, "");
  // The face's family, which CAD systems look up before the file name.
  group(o, 1001, "ACAD");
  group(o, 1000, kSongFamily);
  group(o, 1071, 0);
  endTable();

  table("VIEW", h_.viewTable, 0);
  endTable();
  table("UCS", h_.ucsTable, 0);
  endTable();

  table("APPID", h_.appidTable, 1);
  record("APPID", h_.acad, h_.appidTable, "AcDbRegAppTableRecord", "ACAD");
  endTable();

  table("DIMSTYLE", h_.dimstyleTable, 1, true);
  record("DIMSTYLE", h_.dimstyle, h_.dimstyleTable, "AcDbDimStyleTableRecord", "Standard", 105);
  // The dimension style points to the Standard text style by its handle.
  groupHandle(o, 340, h_.standardStyle);
  endTable();

  table("BLOCK_RECORD", h_.blockRecordTable, 2);
  for (auto [handle, name, layout] :
       {std::tuple{h_.modelRecord, "*Model_Space", h_.modelLayout},
        std::tuple{h_.paperRecord, "*Paper_Space", h_.paperLayout}}) {
    group(o, 0, "BLOCK_RECORD");
    groupHandle(o, 5, handle);
    groupHandle(o, 330, h_.blockRecordTable);
    group(o, 100, "AcDbSymbolTableRecord");
    group(o, 100, "AcDbBlockTableRecord");
    group(o, 2, name);
    // Each block record points to its layout, and each layout points back under code 330 in
    // `objects()`.
    groupHandle(o, 340, layout);
    group(o, 70, 0);
    group(o, 280, 1);
    group(o, 281, 0);
  }
  endTable();

  group(o, 0, "ENDSEC");
  return o;
}

std::string DxfSurface::blocks() const {
  std::string o;
  group(o, 0, "SECTION");
  group(o, 2, "BLOCKS");
  for (auto [record, begin, end, name, paper] :
       {std::tuple{h_.modelRecord, h_.modelBlock, h_.modelEnd, "*Model_Space", false},
        std::tuple{h_.paperRecord, h_.paperBlock, h_.paperEnd, "*Paper_Space", true}}) {
    group(o, 0, "BLOCK");
    groupHandle(o, 5, begin);
    groupHandle(o, 330, record);
    group(o, 100, "AcDbEntity");
    // Group 67 1 marks the paper-space block's begin and end as paper-space entities.
    if (paper) group(o, 67, 1);
    group(o, 8, "0");
    group(o, 100, "AcDbBlockBegin");
    group(o, 2, name);
    group(o, 70, 0);
    point(o, 10, 0, 0);
    group(o, 3, name);
    group(o, 1, "");
    group(o, 0, "ENDBLK");
    groupHandle(o, 5, end);
    groupHandle(o, 330, record);
    group(o, 100, "AcDbEntity");
    if (paper) group(o, 67, 1);
    group(o, 8, "0");
    group(o, 100, "AcDbBlockEnd");
  }
  group(o, 0, "ENDSEC");
  return o;
}

std::string DxfSurface::objects() const {
  std::string o;
  group(o, 0, "SECTION");
  group(o, 2, "OBJECTS");

  // The root dictionary passes owner 0, which writes no reactor list and an owner handle of "0".
  auto dictionary = [&](std::uint32_t handle, std::uint32_t owner,
                        const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    group(o, 0, "DICTIONARY");
    groupHandle(o, 5, handle);
    if (owner) reactors(o, owner);
    groupHandle(o, 330, owner);
    group(o, 100, "AcDbDictionary");
    group(o, 281, 1);
    for (const auto& [name, entry] : entries) {
      group(o, 3, name);
      groupHandle(o, 350, entry);
    }
  };
  dictionary(h_.rootDict, 0,
             {{"ACAD_GROUP", h_.groupDict},
              {"ACAD_IMAGE_DICT", h_.imageDict},
              {"ACAD_IMAGE_VARS", h_.imageVars},
              {"ACAD_LAYOUT", h_.layoutDict}});
  dictionary(h_.groupDict, h_.rootDict, {});
  std::vector<std::pair<std::string, std::uint32_t>> pictureEntries;
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    std::string name = pictures_[i].fileName;
    // Every file name ends in ".png", as `pictureOf` builds it, so cutting four characters leaves
    // the name that the image dictionary lists.
    name.resize(name.size() - 4);  // without ".png"
    pictureEntries.emplace_back(name, defs_[i].handle);
  }
  dictionary(h_.imageDict, h_.rootDict, pictureEntries);
  dictionary(h_.layoutDict, h_.rootDict, {{"Layout1", h_.paperLayout}, {"Model", h_.modelLayout}});

  group(o, 0, "RASTERVARIABLES");
  groupHandle(o, 5, h_.imageVars);
  reactors(o, h_.rootDict);
  groupHandle(o, 330, h_.rootDict);
  group(o, 100, "AcDbRasterVariables");
  group(o, 90, 0);
  group(o, 70, 0);  // no frame round the pictures
  group(o, 71, 1);  // high quality
  group(o, 72, 1);  // millimetres
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    const PictureDef& d = defs_[i];
    group(o, 0, "IMAGEDEF");
    groupHandle(o, 5, d.handle);
    group(o, 102, "{ACAD_REACTORS");
    groupHandle(o, 330, h_.imageDict);
    // The definition's reactors are the image dictionary first, then one reactor for each
    // placement of the picture.
    for (std::uint32_t r : d.reactors) groupHandle(o, 330, r);
    group(o, 102, "}");
    groupHandle(o, 330, h_.imageDict);
    group(o, 100, "AcDbRasterImageDef");
    group(o, 90, 0);
    group(o, 1, pictures_[i].fileName);
    point2(o, 10, d.width, d.height);
    // One pixel is a quarter millimetre, the size a placement has when each pixel spans one page
    // unit.
    point2(o, 11, kMmPerUnit, kMmPerUnit);
    group(o, 280, 1);
    group(o, 281, 0);
  }
  // Each reactor is owned by the IMAGE entity it was made for, whose handle `drawImage` recorded.
  for (const PlacedImage& p : images_) {
    group(o, 0, "IMAGEDEF_REACTOR");
    groupHandle(o, 5, p.reactor);
    groupHandle(o, 330, p.handle);
    group(o, 100, "AcDbRasterImageDefReactor");
    group(o, 90, 2);
    groupHandle(o, 330, p.handle);
  }

  for (auto [handle, name, record, model] :
       {std::tuple{h_.modelLayout, "Model", h_.modelRecord, true},
        std::tuple{h_.paperLayout, "Layout1", h_.paperRecord, false}}) {
    group(o, 0, "LAYOUT");
    groupHandle(o, 5, handle);
    reactors(o, h_.layoutDict);
    groupHandle(o, 330, h_.layoutDict);
    group(o, 100, "AcDbPlotSettings");
    group(o, 1, "");
    group(o, 2, "none_device");
    group(o, 4, "ISO_A4_(210.00_x_297.00_MM)");
    group(o, 6, "");
    for (int code : {40, 41, 42, 43}) groupNum(o, code, 0);
    groupNum(o, 44, kSheetWidth);
    groupNum(o, 45, kSheetHeight);
    for (int code : {46, 47, 48, 49, 140, 141}) groupNum(o, code, 0);
    groupNum(o, 142, 1);
    groupNum(o, 143, 1);
    // The model layout and the paper layout differ only in these flags, in code 74 and in code 71
    // below; the rest describes the same A4 sheet.
    group(o, 70, model ? 1712 : 688);
    group(o, 72, 1);  // millimetres
    group(o, 73, 0);
    group(o, 74, model ? 0 : 5);
    group(o, 7, "");
    group(o, 75, 16);  // 1:1
    groupNum(o, 147, 1);
    group(o, 76, 0);
    group(o, 77, 2);
    group(o, 78, 300);
    groupNum(o, 148, 0);
    groupNum(o, 149, 0);
    group(o, 100, "AcDbLayout");
    group(o, 1, name);
    group(o, 70, 1);
    group(o, 71, model ? 0 : 1);
    point2(o, 10, 0, 0);
    point2(o, 11, kSheetWidth, kSheetHeight);
    point(o, 12, 0, 0);
    point(o, 14, 0, 0);
    point(o, 15, kSheetWidth, kSheetHeight);
    groupNum(o, 146, 0);
    point(o, 13, 0, 0);
    point(o, 16, 1, 0);
    point(o, 17, 0, 1);
    group(o, 76, 0);
    // Code 330 at the end links the layout to its block record.
    groupHandle(o, 330, record);
  }
  group(o, 0, "ENDSEC");
  return o;
}

// The sections go header, classes, tables, blocks, entities, objects, then EOF. The entity section
// wraps the groups gathered by the drawing calls so far.
std::string DxfSurface::document() const {
  std::string entities;
  group(entities, 0, "SECTION");
  group(entities, 2, "ENTITIES");
  entities += entities_;
  group(entities, 0, "ENDSEC");
  std::string eof;
  group(eof, 0, "EOF");
  return header() + classes() + tables() + blocks() + entities + objects() + eof;
}

}  // namespace corvane
