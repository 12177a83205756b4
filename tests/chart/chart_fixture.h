#pragma once
// A small project file built with the store code, and fakes of the picture services, for
// the log page tests.
#include <map>
#include <memory>
#include <string>

#include "chart/chart_page.h"
#include "chart/recording_surface.h"
#include "store/project_database.h"
#include "test_support.h"

namespace corvane::test {

// Pictures in a tiny format of the tests: width byte, height byte, then one byte a pixel
// (0 white, anything else black). "PNG" output is the same format with a marker.
class FakeCodec : public ImageCodec {
 public:
  Image decode(const Bytes& b) const override;
  Bytes encodePng(const Image& image) const override;
  static Bytes picture(int w, int h, std::uint8_t fill = 1);
};

class FakePatterns : public PatternSource {
 public:
  Bytes patternImage(const std::string& name) const override;
  std::vector<std::string> patternNames() const override;
  Bytes weatheringSymbol(const std::string& grade) const override;
  std::map<std::string, Bytes> patterns;
  std::map<std::string, Bytes> symbols;
};

struct HoleRow {
  std::string number = "ZK1";
  int scale = 100;
  int sx = 1;
  int ys = 1;
  float top = 100.0f;  // 桩顶标高
  float depth = 0;     // 终孔深度
};

class ChartFixture {
 public:
  ChartFixture();
  ~ChartFixture();
  // Adds a hole and returns its row id.
  std::int64_t addHole(const HoleRow& h);
  void addLayer(const std::string& hole, const std::string& number, float bottom,
                const std::string& description, const std::string& recovery = "95",
                const std::string& pattern = "", const std::string& grade = "");
  void addSample(const std::string& hole, const std::string& type, float top, float bottom,
                 const std::string& number, const char* strength, int blows = 0);
  // Redraws the hole's page onto a fresh recording.
  ChartPage draw(std::int64_t holeId, int& page, bool values = true);

  ScriptedPrompt prompt;
  TempDir dir;
  std::unique_ptr<ProjectDatabase> project;
  FakeCodec codec;
  FakePatterns patterns;
  RecordingSurface surface;
};

}  // namespace corvane::test
