#include "records/derived_values.h"

#include <climits>
#include <cmath>

#include "common/numbers.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Depths may be held as text by files of other builds; the cast reads both forms the same.
const std::string kMaxBottom =
    std::string("select max(CAST(层底深度 AS REAL)) from ") + schema::kLayers + " where 孔号=?";

// The derived values as the layers give them now; `read` turns false when a step of a
// read failed, so that no caller stores the zeros such a read leaves behind.
DerivedValues derivedValues(ProjectDatabase& project, const std::string& holeNumber, bool& read) {
  DerivedValues v;
  read = true;
  {
    SqlRecordset rs = project.query(kMaxBottom + " and 风化程度=?", {holeNumber, "桩身"});
    if (rs.next()) v.检测桩长 = rs.real(0);
    read = read && rs.isValid() && !rs.failed();
  }
  {
    SqlRecordset rs = project.query(std::string("select 层底深度 from ") + schema::kLayers +
                                        " where 孔号=? and 风化程度=? order by id limit 1",
                                    {holeNumber, "沉渣"});
    if (rs.next()) {
      const float bottom = rs.real(0);
      if (bottom > kDepthEpsilon) {
        // In decimal, so that 12.345 below 12.34 is 1 cm, not 0.
        double d = decimalSum(bottom, -v.检测桩长);
        // Whole centimetres must fit an integer even for nonsense depths.
        if (!std::isfinite(d) || d > 1e7) d = 1e7;
        if (d < -1e7) d = -1e7;
        v.沉渣厚度 = static_cast<int>(std::lround(parseNumber(fixed(d, 2)).value_or(0.0) * 100.0));
      }
    }
    read = read && rs.isValid() && !rs.failed();
  }
  {
    SqlRecordset rs = project.query(kMaxBottom, {holeNumber});
    if (rs.next()) v.终孔深度 = rs.real(0);
    read = read && rs.isValid() && !rs.failed();
  }
  return v;
}

SampleCounts sampleCounts(ProjectDatabase& project, const std::string& holeNumber, bool& read) {
  SampleCounts c;
  SqlRecordset rs = project.query(std::string("select 类型, count(*) from ") + schema::kSamples +
                                      " where 孔号=? group by 类型",
                                  {holeNumber});
  while (rs.next()) {
    const std::string type = rs.text(0);
    if (type == "砼样") c.砼样 = rs.integer(1);
    else if (type == "岩样") c.岩样 = rs.integer(1);
    else if (type == "标贯") c.标贯 = rs.integer(1);
  }
  read = rs.isValid() && !rs.failed();
  return c;
}

// Gives up the edit the derived values belong to: a read that failed leaves nothing to store.
void giveUp(ProjectDatabase& project) {
  EditScope edit(project);
  edit.fail(project.db().errorMessage());
  edit.commit();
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
  if (!(drawn > 0)) return 0;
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
  const char* column = type == "砼样"   ? "砼样数量"
                       : type == "岩样" ? "岩样数量"
                       : type == "标贯" ? "标贯数量"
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
