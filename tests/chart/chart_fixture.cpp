/*
 * Builds the project the log page tests draw from: a project file created and opened in a
 * temporary folder, with rows inserted into the hole, layer and sample tables. Layers and samples
 * are tied to their hole through its number text, not its row id. The fakes decode a tiny picture
 * format and serve patterns and weathering symbols from maps. draw clears the recording surface
 * before each redraw, so the surface holds the calls of one page only. The destructor closes the
 * project.
 */
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {

Image FakeCodec::decode(const Bytes& b) const {
  Image img;
  // Any size other than 2 + width × height gives an empty image; for example, picture(4, 4) is 18
  // bytes and decodes to 16 pixels.
  if (b.size() < 2 || b.size() != 2u + b[0] * b[1]) return img;
  img.width = b[0];
  img.height = b[1];
  for (std::size_t i = 2; i < b.size(); ++i) img.pixels.push_back(b[i] ? 0xFF000000u : 0xFFFFFFFFu);
  return img;
}

Bytes FakeCodec::encodePng(const Image& image) const {
  // Only the marker and the low bytes of width and height are written, with no pixels.
  Bytes out = {'P', 'N', 'G', static_cast<std::uint8_t>(image.width & 0xFF),
               static_cast<std::uint8_t>(image.height & 0xFF)};
  return out;
}

Bytes FakeCodec::picture(int w, int h, std::uint8_t fill) {
  Bytes b = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h)};
  // The two header bytes are followed by w × h bytes of the fill value.
  b.resize(2 + w * h, fill);
  return b;
}

Bytes FakePatterns::patternImage(const std::string& name) const {
  auto it = patterns.find(name);
  // An unknown name gives empty bytes, which decode turns into an empty image.
  return it == patterns.end() ? Bytes{} : it->second;
}
std::vector<std::string> FakePatterns::patternNames() const {
  std::vector<std::string> v;
  for (const auto& [k, _] : patterns) v.push_back(k);
  return v;
}
Bytes FakePatterns::weatheringSymbol(const std::string& grade) const {
  auto it = symbols.find(grade);
  return it == symbols.end() ? Bytes{} : it->second;
}

ChartFixture::ChartFixture() : project(std::make_unique<ProjectDatabase>(prompt)) {
  EXPECT_TRUE(project->createFile(dir.path("t.gcs")));
  EXPECT_TRUE(project->openFile(dir.path("t.gcs")) == OpenError::None);
}

ChartFixture::~ChartFixture() { project->closeProject(); }

std::int64_t ChartFixture::addHole(const HoleRow& h) {
  EXPECT_TRUE(project->db().execute(
      "INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, "
      "开孔日期, 终孔日期, 比例, 检测, 校对, 终孔深度, SX, YS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {h.number, "某大厦桩基工程", "某检测中心", 25.5f, "C30", "1.2", h.top, "2008年03月05日",
       "2008年03月06日", h.scale, "张三", "李四", h.depth, h.sx, h.ys}));
  // Read straight after the insert, so it is the new hole's id.
  return project->db().lastInsertRowId();
}

void ChartFixture::addLayer(const std::string& hole, const std::string& number, float bottom,
                            const std::string& description, const std::string& recovery,
                            const std::string& pattern, const std::string& grade) {
  EXPECT_TRUE(project->db().execute(
      "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
      "VALUES (?,?,?,?,?,?,?,datetime('now','localtime'))",
      {number, bottom, description, recovery, pattern, grade, hole}));
}

void ChartFixture::addSample(const std::string& hole, const std::string& type, float top,
                             float bottom, const std::string& number, const char* strength,
                             int blows) {
  BindValue s = strength ? BindValue(std::string(strength)) : BindValue(nullptr);
  // Strength text is stored as a number, so "30.2" binds 30.2. A null strength stays NULL.
  if (strength) s = BindValue(std::stod(strength));
  EXPECT_TRUE(project->db().execute(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, ti) "
      "VALUES (?,?,?,?,?,?,?,datetime('now','localtime'))",
      {hole, type, top, bottom, number, s, blows}));
}

ChartPage ChartFixture::draw(std::int64_t holeId, int& page, bool values) {
  // Clearing first keeps calls from an earlier draw out of this page's recording.
  surface.reset();
  ChartContext ctx{*project, holeId, page, &patterns, &codec, values};
  return redrawChart(surface, ctx);
}

}  // namespace corvane::test
