#pragma once
// What the layer, sample and penetration-test edits need from the hole records: the
// touch of a hole, its derived values, its page count and its tested pile length. The
// hole records implement it; the edits never compute these themselves.
#include <string>

namespace corvane {

class HoleUpkeep {
 public:
  virtual ~HoleUpkeep() = default;
  // Stamps ti of the hole and raises the changed flag.
  virtual void touchHole(const std::string& holeNumber) = 0;
  // 检测桩长, 沉渣厚度 and 终孔深度 from the hole's layers.
  virtual void recomputeDerivedValues(const std::string& holeNumber) = 0;
  // YS from 终孔深度 and 比例; the new count.
  virtual int recomputePageCount(const std::string& holeNumber) = 0;
  // The deepest bottom of the hole's "桩身" layers, 0 without such layers.
  virtual float testedPileLength(const std::string& holeNumber) = 0;
  // Writes the count of the hole's records of one type (砼样, 岩样, 标贯) into its row.
  virtual void storeSampleCount(const std::string& holeNumber, const std::string& type) = 0;
};

}  // namespace corvane
