#pragma once
// A new project file with one hole, and an upkeep that records what the edits ask of
// the hole records.
#include <string>
#include <vector>

#include "records/hole_upkeep.h"
#include "store/project_database.h"
#include "test_support.h"

namespace corvane::test {

struct RecordingUpkeep : HoleUpkeep {
  std::vector<std::string> calls;
  float pileLength = 0;
  void touchHole(const std::string& h) override { calls.push_back("touch " + h); }
  void recomputeDerivedValues(const std::string& h) override { calls.push_back("derived " + h); }
  int recomputePageCount(const std::string& h) override {
    calls.push_back("pages " + h);
    return 1;
  }
  float testedPileLength(const std::string& h) override { return pileLength; }
  void storeSampleCount(const std::string& h, const std::string& type) override {
    calls.push_back("count " + h + " " + type);
  }
};

struct RecordFixture {
  ScriptedPrompt prompt;
  TempDir dir;
  ProjectDatabase project{prompt, "records-test-key"};
  RecordingUpkeep upkeep;

  RecordFixture() {
    project.createFile(dir.path("p.gcs"));
    project.beginSession();
    project.write("INSERT INTO 桩号孔号表 (孔号, 比例, YS) VALUES ('ZK1', 100, '1')");
  }
};

}  // namespace corvane::test
