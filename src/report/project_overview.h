#pragma once
// The project overview: the one row of 工程概况表 (id 1) with the general facts of the job,
// shown as the form "工程概况" of 23 boxes P1 ... P23, one per column.
#include <string>
#include <vector>

namespace corvane {

class ProjectDatabase;

inline constexpr int kOverviewBoxes = 23;

struct OverviewField {
  const char* box;     // "P1"
  const char* column;  // "概况_工程名称"
  const char* label;   // "工程名称", as the form shows it
};

// The 23 boxes in order P1 ... P23.
const std::vector<OverviewField>& overviewFields();

// A box's label as a caption of a table: without the blanks that space it out on the
// form ("桩型", "单桩承载力特征值(kN)").
std::string overviewCaption(const OverviewField& field);

// The texts of row 1 (of the first row when a file from elsewhere has no row 1; all empty
// when the table is empty). False when the table could not be read.
bool loadOverview(ProjectDatabase& project, std::vector<std::string>& values);

// Writes the 23 texts into row 1 in one edit, inserting the row when the file has none.
// The changed flag rises when the row was written.
bool saveOverview(ProjectDatabase& project, const std::vector<std::string>& values);

namespace overview_text {
inline constexpr const char* kCaption = "工程概况";
inline constexpr const char* kHeading = "工  程  概  况  表";
inline constexpr const char* kAskSave = "是否保存更改工程概况表？";
}  // namespace overview_text

}  // namespace corvane
