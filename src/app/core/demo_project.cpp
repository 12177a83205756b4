#include "app/core/demo_project.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/numbers.h"
#include "common/whole_file.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/header_fields.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "records/record_edits.h"
#include "report/project_overview.h"
#include "report/report_tables.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

constexpr const char* kProject = "滨江新区商业综合体一期桩基工程";
constexpr const char* kOrganisation = "市建设工程质量检测中心";
constexpr const char* kCompiler = "刘志强";
constexpr const char* kChecker = "陈海涛";

enum class Bearing { Siltstone, Limestone, Clay };

struct Pile {
  const char* number;                  // 检测桩号
  std::vector<const char*> holes;      // its holes
  float length;                        // 施工桩长, m
  const char* strength;                // C30 / C35
  const char* diameter;                // m, as typed
  float topElevation;                  // m
  const char* castDate;                // 浇灌日期
  const char* drillDate;               // first day of drilling
  Bearing bearing;
  int designSediment;                  // cm
  int scale;                           // 比例
  int flawedHole;                      // the hole (from 0) that crosses a flawed stretch, or -1
};

const std::vector<Pile>& piles() {
  static const std::vector<Pile> list = {
      {"1#", {"1#-1", "1#-2"}, 24.50f, "C30", "1.20", 8.50f, "2025-11-08", "2026-01-06",
       Bearing::Siltstone, 5, 100, -1},
      {"2#", {"2#"}, 15.80f, "C30", "1.00", 8.45f, "2025-11-10", "2026-01-08", Bearing::Siltstone,
       5, 100, 0},
      {"5#", {"5#-1", "5#-2"}, 31.20f, "C35", "1.40", 8.60f, "2025-11-15", "2026-01-09",
       Bearing::Limestone, 5, 100, 1},
      {"8#", {"8#"}, 12.60f, "C30", "0.80", 8.40f, "2025-11-18", "2026-01-11", Bearing::Clay, 10,
       100, -1},
      {"12#", {"12-1", "12-2", "12-3"}, 38.60f, "C35", "1.80", 8.55f, "2025-11-22", "2026-01-12",
       Bearing::Limestone, 5, 100, 2},
      {"15#", {"15#"}, 18.20f, "C30", "1.00", 8.50f, "2025-11-25", "2026-01-15",
       Bearing::Siltstone, 5, 100, -1},
      {"21#", {"21#-1", "21#-2"}, 26.40f, "C35", "1.50", 8.35f, "2025-11-28", "2026-01-16",
       Bearing::Siltstone, 5, 100, -1},
      {"30#", {"30#"}, 45.30f, "C35", "1.00", 8.65f, "2025-12-02", "2026-01-18",
       Bearing::Limestone, 5, 200, -1},
  };
  return list;
}

// Two decimals, as a depth typed into a box is stored.
float cm(double metres) { return static_cast<float>(std::round(metres * 100.0) / 100.0); }

// A small repeatable generator, so that every demo file holds the same data.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 12345u) {
    // Neighbouring seeds start close together; a few steps spread them.
    for (int i = 0; i < 4; ++i) uniform();
  }
  double uniform() {
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<double>(s_ >> 8) / static_cast<double>(1u << 24);
  }
  double between(double a, double b) { return a + (b - a) * uniform(); }

 private:
  std::uint32_t s_;
};

std::string dateAfter(const char* isoDate, int days) {
  int y = 0, m = 0, d = 0;
  std::sscanf(isoDate, "%d-%d-%d", &y, &m, &d);
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  d += days;
  while (d > len[m - 1]) {
    d -= len[m - 1];
    if (++m > 12) { m = 1; ++y; }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}


struct Layer {
  float bottom;
  std::string description;
  std::string pattern;
  std::string grade;
  std::string recovery;
};

// One row of 取样标贯表: a penetration test, or a test group (组) of core specimens with
// the group's representative strength, as an engineer records it on the log.
struct Record {
  std::string type;
  float top;
  float bottom;
  std::string number;
  float strength = 0;
  int blows = 0;
  float corrected = 0;
};

struct HolePlan {
  std::vector<Layer> layers;
  std::vector<Record> records;
};

const char* const kSound =
    "混凝土：灰白色，连续、完整，胶结好，骨料分布均匀，断口吻合，芯样侧表面光滑，呈长柱状";
const char* const kSoundShort =
    "混凝土：灰白色，连续、完整，胶结好，骨料分布均匀，断口基本吻合，呈长柱状、短柱状";
const char* const kPores =
    "混凝土：灰白色，较连续、较完整，胶结一般，局部见少量气孔，芯样侧表面较光滑，呈柱状";
const char* const kHoneycomb =
    "混凝土：灰白色，胶结一般，局部骨料分布不均，芯样侧表面见蜂窝麻面，呈短柱状";

// Measured strengths of concrete cores lie above the grade's nominal value.
double concreteMean(const char* grade) { return std::string(grade) == "C35" ? 44.0 : 38.5; }

// A test group takes three specimens about one core diameter long each, with the waste
// between them: some 0.40 m of core.
constexpr double kGroupLength = 0.40;

// Where the method takes the concrete groups of a pile of length L and diameter D: 2 groups
// under 10 m, 3 from 10 to 30 m, 4 above; the upper group within one diameter (at most
// 2 m) of the pile top, the lower one within one diameter (at most 2 m) of its toe, the
// others evenly between. The tops of the groups, shared by every hole of the pile, so that
// the groups of its holes stand at matching depths.
std::vector<double> concreteGroupTops(double L, double D) {
  const int groups = L < 10.0 ? 2 : L <= 30.0 ? 3 : 4;
  const double reach = std::min(D, 2.0);
  const double upper = std::max(0.3, reach - kGroupLength - 0.2);
  const double lower = L - reach + 0.15;
  std::vector<double> tops;
  for (int g = 0; g < groups; ++g) tops.push_back(upper + (lower - upper) * g / (groups - 1));
  return tops;
}

// What the holes of a pile share: the strata lie at nearly the same depths under one pile.
struct PileGround {
  float tested;       // pile body bottom
  float firstBreak;   // first layer boundary in the pile body, as a share of its length
  int sediment;       // sediment thickness, cm (0: none)
  double weathered;   // thickness of the strongly weathered siltstone
  double rock;        // thickness of the bearing rock drilled
};

PileGround pileGround(const Pile& pile, std::uint32_t seed) {
  Dice dice(1000 + seed);
  PileGround g;
  g.tested = cm(pile.length + dice.between(-0.15, 0.25));
  g.firstBreak = static_cast<float>(dice.between(0.30, 0.38));
  g.sediment = seed % 3 != 0 ? 2 + static_cast<int>(dice.between(0, pile.designSediment + 2)) : 0;
  // Thin enough that the rock group below it lies within a metre of the toe.
  g.weathered = dice.between(0.35, 0.60);
  g.rock = pile.bearing == Bearing::Limestone ? dice.between(2.2, 3.2) : dice.between(1.8, 2.6);
  return g;
}

HolePlan planHole(const Pile& pile, const PileGround& ground, int holeIndex, std::uint32_t seed) {
  Dice dice(seed);
  HolePlan plan;
  // A hole finds the pile's toe and strata within a few centimetres of its neighbours.
  const float tested = cm(ground.tested + dice.between(-0.03, 0.03));
  const double L = pile.length;
  const double D = parseNumber(pile.diameter).value_or(1.0);
  const std::vector<double> tops = concreteGroupTops(L, D);
  std::vector<float> groupTops;
  for (double t : tops) groupTops.push_back(cm(t + dice.between(-0.05, 0.05)));
  // The lower group stays inside the pile body this hole found.
  groupTops.back() = std::min(groupTops.back(), cm(tested - kGroupLength - 0.10));

  // The pile body: mostly sound concrete; a flawed hole crosses a short stretch with pores
  // or honeycombing, from which its second group is taken.
  const bool flawed = pile.flawedHole == holeIndex;
  const bool honeycomb = flawed && seed % 2 == 1;
  float first = cm(tested * ground.firstBreak);
  float second = cm(first + tested * 0.3);
  if (flawed) {
    first = cm(groupTops[1] - dice.between(0.15, 0.30));
    second = cm(groupTops[1] + kGroupLength + dice.between(0.10, 0.35));
  }
  plan.layers.push_back({first, kSound, "混凝土", "桩身", "100.0"});
  plan.layers.push_back({second, flawed ? (honeycomb ? kHoneycomb : kPores) : kSoundShort,
                         "混凝土", "桩身", flawed ? "96.0" : "100.0"});
  plan.layers.push_back({tested, kSound, "混凝土", "桩身", "99.0"});

  float depth = tested;
  if (ground.sediment > 0) {
    const int thickness = std::max(1, ground.sediment + static_cast<int>(dice.between(-1, 2)));
    depth = cm(tested + thickness / 100.0);
    plan.layers.push_back(
        {depth, "沉渣：灰黑色，以泥质、砂质为主，夹少量碎石，松散", "沉渣", "沉渣", "80.0"});
  }

  float rockTop = 0;  // top of the rock that gives specimens
  switch (pile.bearing) {
    case Bearing::Siltstone:
      depth = cm(depth + ground.weathered + dice.between(-0.03, 0.03));
      plan.layers.push_back(
          {depth, "强风化泥质粉砂岩：紫红色，风化强烈，岩芯呈碎块状、半岩半土状，手可折断",
           "泥质粉砂岩", "强风化", "75.0"});
      rockTop = depth;
      depth = cm(depth + ground.rock + dice.between(-0.05, 0.05));
      plan.layers.push_back({depth,
                             "中风化泥质粉砂岩：紫红色，粉砂质结构，中厚层状构造，节理裂隙稍发育，"
                             "岩芯呈短柱状、柱状，锤击声哑",
                             "泥质粉砂岩", "中风化", fixed(dice.between(86, 94), 1)});
      break;
    case Bearing::Limestone:
      rockTop = depth;
      depth = cm(depth + ground.rock + dice.between(-0.05, 0.05));
      plan.layers.push_back({depth,
                             "微风化灰岩：青灰色，隐晶质结构，中厚层状构造，岩质坚硬，岩芯呈长柱状，"
                             "锤击声脆，见少量方解石脉",
                             "灰岩", "微风化", fixed(dice.between(92, 98), 1)});
      break;
    case Bearing::Clay:
      depth = cm(depth + 2.6);
      plan.layers.push_back({depth,
                             "粉质黏土：褐黄色，硬塑，含少量铁锰质结核，切面稍有光泽，韧性中等",
                             "粉质黏土", "", "90.0"});
      depth = cm(depth + 1.2);
      plan.layers.push_back({depth, "全风化泥质粉砂岩：褐红色，原岩结构基本破坏，岩芯呈土柱状",
                             "泥质粉砂岩", "全风化", "85.0"});
      break;
  }

  // One row per concrete group, with the group's representative strength; a group from a
  // flawed stretch is weaker.
  const double mean = concreteMean(pile.strength);
  int group = 0;
  for (float top : groupTops) {
    ++group;
    const double value = (flawed && group == 2 ? mean - 12.0 : mean) + dice.between(-2.5, 2.5);
    plan.records.push_back({"砼样", top, cm(top + kGroupLength), std::to_string(group),
                            static_cast<float>(std::round(value * 10) / 10)});
  }

  // A rock group from the bearing rock within a metre below the toe (the first rock that
  // makes specimens), or penetration tests in the clay.
  const Layer& last = plan.layers.back();
  if (pile.bearing == Bearing::Clay) {
    const float clayTop = cm(last.bottom - 1.2 - 2.6);
    const int blows[] = {17, 21};
    for (int k = 0; k < 2; ++k) {
      const float t = cm(clayTop + 0.5 + k * 1.2);
      // Rod-length correction for a rod of about 14 m.
      const float corrected = static_cast<float>(std::round(blows[k] * 0.78 * 10) / 10);
      plan.records.push_back({"标贯", t, cm(t + 0.30), "", 0, blows[k], corrected});
    }
  } else {
    const float t = cm(rockTop + 0.15 + dice.between(0, 0.10));
    const double rockMean = pile.bearing == Bearing::Limestone ? 52.0 : 9.5;
    const double spread = pile.bearing == Bearing::Limestone ? 6.0 : 1.5;
    plan.records.push_back(
        {"岩样", t, cm(t + kGroupLength), std::to_string(group + 1),
         static_cast<float>(std::round((rockMean + dice.between(-spread, spread)) * 10) / 10)});
  }
  return plan;
}

bool writeHole(ProjectSession& session,
               const Pile& pile, const PileGround& ground, int holeIndex, std::uint32_t seed,
               HolePlan& plan, std::string& error) {
  ProjectDatabase& project = session.project();
  CurrentHole& current = session.current();
  const std::string number = pile.holes[holeIndex];
  const AddHoleResult added = addHole(session, number, false);
  if (!added.added) {
    error = added.error;
    return false;
  }
  // The header as an engineer types it on the page.
  const std::string start = dateAfter(pile.drillDate, holeIndex);
  const std::pair<HeaderField, std::string> header[] = {
      {HeaderField::工程名称, kProject},
      {HeaderField::检测单位, kOrganisation},
      {HeaderField::施工桩长, shortestText(pile.length)},
      {HeaderField::设计强度, pile.strength},
      {HeaderField::设计桩径, pile.diameter},
      {HeaderField::桩顶标高, shortestText(pile.topElevation)},
      {HeaderField::开孔日期, start},
      {HeaderField::终孔日期, dateAfter(start.c_str(), pile.length > 30 ? 2 : 1)},
      {HeaderField::检测, kCompiler},
      {HeaderField::校对, kChecker},
  };
  for (const auto& [field, value] : header) {
    const HeaderBoxResult r = applyHeaderBox(project, current, field, value);
    if (r.refused) {
      error = "header field of " + number + " refused";
      return false;
    }
  }
  if (!writeHeaderField(project, current, HeaderField::比例, std::to_string(pile.scale))) {
    error = "scale of " + number + " not written";
    return false;
  }

  plan = planHole(pile, ground, holeIndex, seed);
  // Entered as the layer, sample and test editors store them, with their checks and the
  // hole's derived values, counts, layer numbers and page count following each record.
  Prompt& prompt = project.prompt();
  int layerNo = 0;
  for (const Layer& l : plan.layers) {
    const LayerInput input{std::to_string(++layerNo), fixed(l.bottom, 2), l.description,
                           l.recovery, l.pattern, l.grade};
    if (!saveLayer(project, prompt, number, 0, input)) {
      error = "layers of " + number + " not written";
      return false;
    }
  }
  for (const Record& r : plan.records) {
    const bool stored =
        r.type == "标贯"
            ? saveTest(project, prompt, number, 0,
                       TestInput{fixed(r.top, 2), fixed(r.bottom, 2), std::to_string(r.blows),
                                 fixed(r.corrected, 1)})
            : saveSample(project, prompt, number, 0,
                         SampleInput{r.number, fixed(r.top, 2), fixed(r.bottom, 2),
                                     fixed(r.strength, 1), r.type});
    if (!stored) {
      error = "samples of " + number + " not written";
      return false;
    }
  }
  return true;
}

const char* bearingStratum(Bearing b) {
  return b == Bearing::Limestone   ? "微风化灰岩"
         : b == Bearing::Siltstone ? "中风化泥质粉砂岩"
                                   : "粉质黏土";
}

// The tested pile as the window "钻孔整合" saves it: its holes in table order.
PileRow pileRow(const Pile& p) {
  PileRow row;
  row.桩号 = p.number;
  for (std::size_t i = 0; i < p.holes.size() && i < row.holes.size(); ++i) row.holes[i] = p.holes[i];
  return row;
}

// What the engineer concludes for a pile from its holes: the representative core strength
// as the strength statistics give it, the body class (Ⅱ where a hole crossed a flawed
// stretch), the largest sediment.
std::vector<std::string> pileConclusion(ProjectDatabase& project, const Pile& p,
                                        const std::vector<HolePlan>& plans) {
  const std::string representative =
      loadPileStatistics(project, pileRow(p), strengthSettings(project))
          .value_or(PileStatistics{})
          .representative;
  bool flawed = false;
  for (const HolePlan& plan : plans)
    for (const Layer& l : plan.layers)
      flawed = flawed || l.description == kPores || l.description == kHoneycomb;
  int sediment = 0;
  for (const char* h : p.holes) sediment = std::max(sediment, computeDerivedValues(project, h).沉渣厚度);
  const double grade = std::string(p.strength) == "C35" ? 35.0 : 30.0;
  const bool strong = parseNumber(representative).value_or(0.0) >= grade;
  const bool thin = sediment <= p.designSediment;
  const std::string category = flawed ? "Ⅱ类" : "Ⅰ类";
  std::string verdict = "桩身完整性为" + category + "；芯样试件抗压强度代表值" +
                        (strong ? "满足" : "不满足") + "设计要求；沉渣厚度" +
                        (thin ? "满足" : "不满足") + "设计要求；持力层满足设计要求";
  return {p.number,
          category,
          representative,
          "与施工记录相符",
          std::to_string(sediment),
          bearingStratum(p.bearing),
          verdict};
}

// 检测桩表 as the window "钻孔整合" saves it: every pile with its holes in table order.
bool writeTestedPiles(ProjectDatabase& project) {
  std::vector<PileRow> rows;
  for (const Pile& p : piles()) rows.push_back(pileRow(p));
  return saveTestedPiles(project, rows);
}

bool writeReportTables(ProjectDatabase& project,
                       const std::vector<std::vector<HolePlan>>& plans, std::string& error) {
  if (!writeTestedPiles(project)) {
    error = "tested piles not written";
    return false;
  }
  // Construction data and conclusions as their editor stores them: one row per tested pile.
  for (std::size_t i = 0; i < piles().size(); ++i) {
    const Pile& p = piles()[i];
    const std::vector<std::string> construction = {
        p.number, p.diameter, fixed(p.length, 2), fixed(p.topElevation + 0.05, 2),
        fixed(p.topElevation, 2), fixed(p.topElevation - p.length, 2), p.castDate,
        p.strength, std::to_string(p.designSediment), bearingStratum(p.bearing)};
    if (!addReportRow(project, ReportTable::Construction, construction)) {
      error = "construction data not written";
      return false;
    }
    if (!addReportRow(project, ReportTable::Conclusions, pileConclusion(project, p, plans[i]))) {
      error = "conclusions not written";
      return false;
    }
  }
  // The overview as the form "工程概况" saves it.
  float shortest = 1e9f, longest = 0;
  for (const Pile& p : piles()) {
    shortest = std::min(shortest, p.length);
    longest = std::max(longest, p.length);
  }
  const std::vector<std::string> overview = {
      kProject,
      "滨江新区滨江大道与学府路交叉口东北侧",
      "滨江新区城市建设投资有限公司",
      "市勘察测绘研究院",
      "市建筑设计研究院",
      "市第一建设工程有限公司",
      "市第二建筑工程有限公司",
      "市建设监理有限公司",
      "滨江新区建设工程质量安全监督站",
      "框架-剪力墙结构",
      "86500",
      "钻孔灌注桩",
      "3200～9800",
      "126",
      fixed(shortest, 2) + "～" + fixed(longest, 2),
      "钻芯法",
      "地上28层，地下2层",
      "2025年10月20日",
      "800～1800",
      "C30、C35",
      std::to_string(piles().size()),
      "中风化泥质粉砂岩、微风化灰岩、粉质黏土",
      "2026年01月06日～2026年01月20日",
  };
  if (!saveOverview(project, overview)) {
    error = "project overview not written";
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& demoHoleNumbers() {
  static const std::vector<std::string> numbers = [] {
    std::vector<std::string> n;
    for (const Pile& p : piles())
      for (const char* h : p.holes) n.emplace_back(h);
    return n;
  }();
  return numbers;
}

bool writeDemoProject(ProjectSession& session, std::string& error) {
  ProjectDatabase& project = session.project();
  if (project.db().scalarInteger(std::string("select count(*) from ") + schema::kHoles) > 0) {
    error = "the project already holds holes";
    return false;
  }
  std::uint32_t seed = 0;
  std::uint32_t pileSeed = 0;
  std::vector<std::vector<HolePlan>> plans;
  for (const Pile& pile : piles()) {
    const PileGround ground = pileGround(pile, ++pileSeed);
    plans.emplace_back(pile.holes.size());
    for (int i = 0; i < static_cast<int>(pile.holes.size()); ++i)
      if (!writeHole(session, pile, ground, i, ++seed, plans.back()[i], error))
        return false;
  }
  if (!writeReportTables(project, plans, error)) return false;
  if (!session.order().refresh(project)) {
    error = "the holes could not be read back";
    return false;
  }
  return true;
}

bool makeDemoProject(const std::string& path, Prompt& prompt, std::string& error) {
  error.clear();
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  // Made under a temporary name and renamed when saved, so that no half-made project is
  // ever found under the name.
  const auto write = [&](const std::string& temporary) {
    if (!project.createFile(temporary) || !project.beginSession()) return false;
    const bool ok = writeDemoProject(session, error) && project.save();
    project.closeProject();
    return ok;
  };
  switch (writeWholeFile(path, write, {.replace = false, .writerCreatesFile = true})) {
    case WholeFileStatus::Written:
      return true;
    case WholeFileStatus::Exists:
      error = path + " already exists; not overwritten";
      return false;
    default:
      if (error.empty()) error = "cannot create " + path;
      return false;
  }
}

}  // namespace corvane
