#include "records/derived_values.h"

#include <climits>
#include <cmath>
#include <optional>

#include "common/numbers.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Depths may be held as text by files of other builds; the cast reads both forms the same.
const std::string kMaxBottom =
    std::string("select max(CAST(层底深度 AS REAL)) from ") + schema::kLayers + " where 孔号=?";

// The sediment thickness from the bottom of the first "沉渣" layer and the tested pile
// length: whole centimetres, 0 when there is no sediment layer below the surface.
int sedimentOf(float sedimentBottom, float pileLength) {
  if (!(sedimentBottom > kDepthEpsilon)) return 0;
  // In decimal, so that 12.345 below 12.34 is 1 cm, not 0.
  double d = decimalSum(sedimentBottom, -pileLength);
  // Whole centimetres must fit an integer even for nonsense depths.
  if (!std::isfinite(d) || d > 1e7) d = 1e7;
  if (d < -1e7) d = -1e7;
  return static_cast<int>(std::lround(parseNumber(fixed(d, 2)).value_or(0.0) * 100.0));
}

// The derived values as the layers give them now; `read` turns false when a step of a
// read failed, so that no caller stores the zeros such a read leaves behind.
DerivedValues derivedValues(ProjectDatabase& project, const std::string& holeNumber, bool& read) {
  DerivedValues v;
  read = true;
  {
    SqlRecordset rs = project.query(kMaxBottom + " and 风化程度=?", {holeNumber, layer_grade::kPile});
    if (rs.next()) v.检测桩长 = rs.real(0);
    read = read && rs.isValid() && !rs.failed();
  }
  {
    SqlRecordset rs = project.query(std::string("select 层底深度 from ") + schema::kLayers +
                                        " where 孔号=? and 风化程度=? order by id limit 1",
                                    {holeNumber, layer_grade::kSediment});
    if (rs.next()) v.沉渣厚度 = sedimentOf(rs.real(0), v.检测桩长);
    read = read && rs.isValid() && !rs.failed();
  }
  {
    SqlRecordset rs = project.query(kMaxBottom, {holeNumber});
    if (rs.next()) v.终孔深度 = rs.real(0);
    read = read && rs.isValid() && !rs.failed();
  }
  return v;
}

void addSample(SampleCounts& c, const std::string& type, int n) {
  switch (sampleKindOf(type)) {
    case SampleKind::Concrete: c.砼样 = n; break;
    case SampleKind::Rock: c.岩样 = n; break;
    case SampleKind::Test: c.标贯 = n; break;
    case SampleKind::Other: break;
  }
}

SampleCounts sampleCounts(ProjectDatabase& project, const std::string& holeNumber, bool& read) {
  SampleCounts c;
  SqlRecordset rs = project.query(std::string("select 类型, count(*) from ") + schema::kSamples +
                                      " where 孔号=? group by 类型",
                                  {holeNumber});
  while (rs.next()) addSample(c, rs.text(0), rs.integer(1));
  read = rs.isValid() && !rs.failed();
  return c;
}

// Gives up the edit the derived values belong to: a read that failed leaves nothing to store.
void giveUp(ProjectDatabase& project) {
  EditScope edit(project);
  edit.fail(project.db().errorMessage());
  // Committed only to be told: a scope that was failed never keeps anything.
  static_cast<void>(edit.commit());
}

}  // namespace

DerivedValues computeDerivedValues(ProjectDatabase& project, const std::string& holeNumber) {
  bool read = true;
  return derivedValues(project, holeNumber, read);
}

DerivedValues recomputeDerivedValues(ProjectDatabase& project, const std::string& holeNumber) {
  bool read = true;
  DerivedValues v = derivedValues(project, holeNumber, read);
  if (!read) {
    giveUp(project);
    return v;
  }
  v.终孔深度 = twoDecimalValue(v.终孔深度);
  project.write(std::string("UPDATE ") + schema::kHoles +
                    " SET 检测桩长=?, 沉渣厚度=?, 终孔深度=?, " + schema::kStampTi + " "
                    "WHERE 孔号=?",
                {v.检测桩长, v.沉渣厚度, v.终孔深度, holeNumber});
  return v;
}

int pageCount(float finalDepth, std::int64_t scale) {
  const double denominator = scale > 0 ? static_cast<double>(scale) : 100.0;
  const float drawn = static_cast<float>(static_cast<double>(finalDepth) * 100.0 / denominator * 40.0);
  if (!(drawn > 0)) return 1;
  const double pages = std::ceil(static_cast<double>(drawn) / 740.0);
  if (!(pages < kMaxPages)) return kMaxPages;
  return static_cast<int>(pages);
}

int recomputePageCount(ProjectDatabase& project, const std::string& holeNumber) {
  SqlRecordset rs = project.query(
      std::string("select 终孔深度, 比例, YS from ") + schema::kHoles + " where 孔号=?",
      {holeNumber});
  if (!rs.next()) {
    if (rs.failed()) giveUp(project);
    return 0;
  }
  const int count = pageCount(rs.real(0), rs.integer64(1));
  const bool same = !rs.isNull(2) && rs.integer64(2) == count;
  rs.finalize();
  if (!same && !project.readOnly())
    project.write(std::string("UPDATE ") + schema::kHoles + " SET YS=? WHERE 孔号=?",
                  {count, holeNumber});
  return count;
}

std::optional<std::unordered_map<std::string, DerivedValues>> computeAllDerivedValues(
    ProjectDatabase& project) {
  // One pass over the layers in file order, gathered here: a grouped read would sort the
  // whole table first. The maxima are taken as the per-hole reads take them (the depth
  // cast to a number, a missing depth left out); the sediment layer is the first by row id.
  struct Gathered {
    std::optional<double> pile, bottom;
    std::int64_t sedimentId = 0;
    float sedimentBottom = 0;
    bool hasSediment = false;
  };
  std::unordered_map<std::string, Gathered> gathered;
  SqlRecordset rs = project.query(std::string("select 孔号, 风化程度, CAST(层底深度 AS REAL), "
                                              "层底深度, id from ") +
                                  schema::kLayers);
  while (rs.next()) {
    if (rs.isNull(0)) continue;  // belongs to no hole
    Gathered& g = gathered[rs.text(0)];
    const std::string grade = rs.text(1);
    if (!rs.isNull(2)) {
      const double depth = rs.doubleValue(2);
      if (!g.bottom || depth > *g.bottom) g.bottom = depth;
      if (grade == layer_grade::kPile && (!g.pile || depth > *g.pile)) g.pile = depth;
    }
    if (grade == layer_grade::kSediment) {
      const std::int64_t id = rs.integer64(4);
      if (!g.hasSediment || id < g.sedimentId) {
        g.hasSediment = true;
        g.sedimentId = id;
        g.sedimentBottom = rs.real(3);
      }
    }
  }
  if (!rs.isValid() || rs.failed()) return std::nullopt;
  std::unordered_map<std::string, DerivedValues> all;
  all.reserve(gathered.size());
  for (const auto& [hole, g] : gathered) {
    DerivedValues v;
    v.检测桩长 = static_cast<float>(g.pile.value_or(0.0));
    v.终孔深度 = static_cast<float>(g.bottom.value_or(0.0));
    if (g.hasSediment) v.沉渣厚度 = sedimentOf(g.sedimentBottom, v.检测桩长);
    all.emplace(hole, v);
  }
  return all;
}

std::optional<std::unordered_map<std::string, SampleCounts>> countAllSamples(
    ProjectDatabase& project) {
  // Counted here in one pass, without the sort a grouped read would make.
  std::unordered_map<std::string, std::unordered_map<std::string, int>> seen;
  SqlRecordset rs =
      project.query(std::string("select 孔号, 类型 from ") + schema::kSamples);
  while (rs.next())
    if (!rs.isNull(0)) ++seen[rs.text(0)][rs.text(1)];
  if (!rs.isValid() || rs.failed()) return std::nullopt;
  std::unordered_map<std::string, SampleCounts> all;
  for (const auto& [hole, types] : seen) {
    SampleCounts& c = all[hole];
    for (const auto& [type, n] : types) addSample(c, type, n);
  }
  return all;
}

SampleCounts countSamples(ProjectDatabase& project, const std::string& holeNumber) {
  bool read = true;
  return sampleCounts(project, holeNumber, read);
}

SampleCounts storeSampleCounts(ProjectDatabase& project, const std::string& holeNumber) {
  bool read = true;
  const SampleCounts c = sampleCounts(project, holeNumber, read);
  if (!read) {
    giveUp(project);
    return c;
  }
  project.write(std::string("UPDATE ") + schema::kHoles +
                    " SET 砼样数量=?, 岩样数量=?, 标贯数量=?, " + schema::kStampTi + " "
                    "WHERE 孔号=?",
                {c.砼样, c.岩样, c.标贯, holeNumber});
  return c;
}

bool storeSampleCount(ProjectDatabase& project, const std::string& holeNumber,
                      const std::string& type) {
  const SampleKind kind = sampleKindOf(type);
  const char* column = kind == SampleKind::Concrete ? "砼样数量"
                       : kind == SampleKind::Rock   ? "岩样数量"
                       : kind == SampleKind::Test   ? "标贯数量"
                                                    : nullptr;
  if (!column) return false;
  SqlRecordset rs =
      project.query(std::string("select count(*) from ") + schema::kSamples +
                        " where 孔号=? and 类型=?",
                    {holeNumber, type});
  if (!rs.next()) {
    giveUp(project);
    return false;
  }
  const int n = rs.integer(0);
  rs.finalize();
  return project.write(std::string("UPDATE ") + schema::kHoles + " SET " + column +
                           "=?, " + schema::kStampTi + " WHERE 孔号=?",
                       {n, holeNumber});
}

}  // namespace corvane
