/*
 * Maps rows of the hole, layer and sample tables to records, and the sample 类型 text to SampleKind
 * and back. sampleKindText holds the only spelling of each kind. sampleKindOf compares against it
 * and sampleKindCondition builds SQL from it, so the three agree. The readers fetch columns by the
 * schema's column constants, clamp the scale into int, and recompute the page count rather than
 * keep the stored one.
 */
#include "records/records.h"

#include <climits>

#include "records/derived_values.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

SampleKind sampleKindOf(std::string_view type) {
  // Other is not tried, so any text matching none of the three, "" included, is Other.
  for (SampleKind k : {SampleKind::Concrete, SampleKind::Rock, SampleKind::Test})
    if (type == sampleKindText(k)) return k;
  return SampleKind::Other;
}

const char* sampleKindText(SampleKind kind) {
  switch (kind) {
    case SampleKind::Concrete: return "砼样";
    case SampleKind::Rock: return "岩样";
    case SampleKind::Test: return "标贯";
    case SampleKind::Other: break;
  }
  // Other, and any value outside the enum, ends here with "".
  return "";
}

std::string sampleKindCondition(SampleKind kind, bool other) {
  // (Test, true) gives 类型<>'标贯' in single quotes, which selects every sample row.
  return std::string("类型") + (other ? "<>'" : "='") + sampleKindText(kind) + "'";
}

HoleRecord HoleRecord::fromRow(const SqlRecordset& rs) {
  namespace c = schema::hole;
  HoleRecord h;
  h.id = rs.integer64(c::id);
  h.孔号 = rs.text(c::孔号);
  h.类型 = rs.text(c::类型);
  h.工程名称 = rs.text(c::工程名称);
  h.检测单位 = rs.text(c::检测单位);
  h.施工桩长 = rs.real(c::施工桩长);
  h.设计强度 = rs.text(c::设计强度);
  h.设计桩径 = rs.text(c::设计桩径);
  h.桩顶标高 = rs.real(c::桩顶标高);
  h.开孔日期 = rs.text(c::开孔日期);
  h.终孔日期 = rs.text(c::终孔日期);
  // A nonsense scale in a file must not wrap around to some other number.
  const std::int64_t scale = rs.integer64(c::比例);
  // A stored 5000000000 becomes INT_MAX rather than a wrapped value.
  h.比例 = scale > INT_MAX ? INT_MAX : (scale < INT_MIN ? INT_MIN : static_cast<int>(scale));
  h.检测 = rs.text(c::检测);
  h.校对 = rs.text(c::校对);
  h.图头 = rs.text(c::图头);
  h.终孔深度 = rs.real(c::终孔深度);
  h.备注 = rs.text(c::备注);
  h.ti = rs.text(c::ti);
  h.SX = rs.integer(c::SX);
  // The page count follows from the depth and the scale; the stored YS may have been left
  // stale or absurd by another program.
  h.YS = pageCount(h.终孔深度, h.比例);
  h.检测桩长 = rs.real(c::检测桩长);
  h.沉渣厚度 = rs.real(c::沉渣厚度);
  h.砼样数量 = rs.integer(c::砼样数量);
  h.岩样数量 = rs.integer(c::岩样数量);
  h.标贯数量 = rs.integer(c::标贯数量);
  return h;
}

LayerRecord LayerRecord::fromRow(const SqlRecordset& rs) {
  namespace c = schema::layer;
  LayerRecord l;
  l.id = rs.integer64(c::id);
  l.层号 = rs.text(c::层号);
  l.层底深度 = rs.real(c::层底深度);
  l.描述 = rs.text(c::描述);
  l.采取率 = rs.text(c::采取率);
  l.岩性花纹 = rs.text(c::岩性花纹);
  l.风化程度 = rs.text(c::风化程度);
  l.孔号 = rs.text(c::孔号);
  l.ti = rs.text(c::ti);
  return l;
}

SampleRecord SampleRecord::fromRow(const SqlRecordset& rs) {
  namespace c = schema::sample;
  SampleRecord s;
  s.id = rs.integer64(c::id);
  s.孔号 = rs.text(c::孔号);
  s.类型 = rs.text(c::类型);
  s.顶深度 = rs.real(c::顶深度);
  s.底深度 = rs.real(c::底深度);
  s.样号 = rs.text(c::样号);
  s.抗压强度 = rs.real(c::抗压强度);
  // A stored 0 is still a value; only NULL or empty text counts as no strength.
  s.抗压强度Empty = rs.isNull(c::抗压强度) || rs.text(c::抗压强度).empty();
  s.实测击数 = rs.real(c::实测击数);
  s.校正击数 = rs.real(c::校正击数);
  s.层号 = rs.text(c::层号);
  s.ti = rs.text(c::ti);
  return s;
}

}  // namespace corvane
