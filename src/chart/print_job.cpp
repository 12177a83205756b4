/*
 * Prepares and prints paper logs of chosen holes. preparePrint turns hole numbers into ids through
 * readHoleKeys. It reads the holes a batch of ChartDataReader::kBatch at a time and keeps each
 * hole's settled page count in a PrintedHole. printSheets then walks the printRuns order and reads
 * rows again through PrintBatches, which holds one batch at a time. drawPaperPage draws each
 * sheet's frame, header and numbering, then hands the chart itself to drawChartPage with the paper
 * profile.
 */
#include "chart/print_job.h"

#include <algorithm>
#include <cctype>

#include "chart/chart_data_reader.h"
#include "chart/chart_layout.h"
#include "chart/chart_page.h"
#include "chart/chart_profile.h"
#include "chart/sample_column.h"
#include "common/gbk.h"
#include "records/current_hole.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// A whole number, optionally signed, with nothing but blanks around it.
std::optional<long long> wholeNumber(const std::string& text) {
  // Only spaces are trimmed, so a tab or other blank anywhere makes the text no number.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  std::string s = text.substr(i, end - i);
  if (s.empty()) return std::nullopt;
  std::size_t k = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // A bare sign is rejected, and so is anything over nine digits. This keeps every accepted value
  // within int for the callers' casts: "+12" passes, while "-" and "1234567890" do not.
  if (k == s.size() || s.size() - k > 9) return std::nullopt;
  for (std::size_t j = k; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return std::nullopt;
  // std::stoll cannot throw here, since only a sign and at most nine digits reach it.
  return std::stoll(s);
}

void writeTexts(DrawingSurface& s, int X, int Y, const std::vector<ProfileText>& texts) {
  for (const ProfileText& t : texts) {
    s.setFont(t.points, t.bold);
    s.writeAt(X + t.x, Y + t.y, t.text);
  }
}

}  // namespace

PageNumbering pageNumberingFrom(const std::string& mode, const std::string& firstPage,
                                const std::string& fontPoints) {
  PageNumbering n;
  const auto m = wholeNumber(mode);
  // wholeNumber accepts a sign, so this second test turns away "+3" or "-0". Only the digits 0 to
  // 3 with spaces select flags.
  if (m && *m >= 0 && *m <= 3 && mode.find_first_not_of(" 0123") == std::string::npos) {
    // Bit 1 is the log label and bit 2 the report number, so mode 3 sets both and mode 0 sets
    // neither.
    n.logLabel = (*m & 1) != 0;
    n.reportNumber = (*m & 2) != 0;
  }
  // Any whole number is taken, including zero and negatives.
  if (const auto f = wholeNumber(firstPage)) n.firstPage = static_cast<int>(*f);
  if (const auto p = wholeNumber(fontPoints); p && *p >= 1 && *p <= 200)
    n.fontPoints = static_cast<int>(*p);
  return n;
}

PageNumbering readPageNumbering(ProjectDatabase& project) {
  ProjectSettings settings(project.db());
  return pageNumberingFrom(settings.read("插入页码"), settings.read("起始页"),
                           settings.read("插入页码字体"));
}

void drawPaperPage(DrawingSurface& s, const ChartPageData& data, int page, ChartImages& images,
                   const PageNumbering& numbering) {
  const ChartProfile& profile = paperProfile();
  const PaperHeader& header = paperHeader();
  const int X = static_cast<int>(profile.originX);
  const int Y = static_cast<int>(profile.originY);
  // The presence of penetration tests selects both the frame layout and which sample caption is
  // written.
  const bool hasTests = hasPenetrationTests(data.samples);

  drawFrame(s, profile, hasTests);
  writeTexts(s, X, Y, header.texts);
  writeTexts(s, X, Y, hasTests ? header.sampleCaptionWithTests : header.sampleCaptionWithout);

  const auto values = headerValues(data.hole);
  // Returns the text of the first value whose box name matches, or an empty string when no value
  // has that name.
  auto value = [&](const std::string& box) {
    for (const auto& [name, text] : values)
      if (name == box) return text;
    return std::string();
  };
  s.setFont(header.scalePoints, false);
  const std::string scale = value("BL");
  // Right-aligns the scale: each byte beyond two counts as a digit, and each digit short of four
  // moves the text 7 units right. A 5-byte scale text gives 3 digits and a shift of 7.
  const int digits = gbk::byteLength(scale) - 2;
  s.writeAt(X + header.scaleX + (4 - digits) * 7, Y + header.scaleY, scale);
  s.setFont(header.footerPoints, false);
  s.writeAt(X + header.compilerX, Y + header.footerY, "编制：" + data.hole.检测);
  s.writeAt(X + header.reviewerX, Y + header.footerY, "校对：" + data.hole.校对);
  s.setFont(header.valuePoints, false);
  for (const ProfileValue& v : header.values) {
    const std::string text = value(v.box);
    if (!text.empty()) s.writeAt(X + v.x, Y + v.y, text);
  }

  // The page's number within the whole project, counting the pages of every hole ordered before
  // this one.
  const int N = data.pagesBefore + page;
  if (numbering.logLabel) {
    const std::string label = pageLabel(N, page, data.hole.YS, data.pagesTotal);
    s.setFont(header.labelPoints, false);
    // Right-aligns the label on 12 bytes at 8 units a byte. A 10-byte label moves 16 units right,
    // and a label longer than 12 bytes moves left.
    s.writeAt(X + header.labelX + (12 - gbk::byteLength(label)) * 8, Y + header.labelY, label);
  }
  if (numbering.reportNumber) {
    s.setFont(numbering.fontPoints, false);
    s.writeAt(X + header.numberX, Y + header.numberY,
              std::to_string(static_cast<long long>(N) + numbering.firstPage - 1));
  }

  // drawChartPage may change the page it is given, so a copy is passed and page itself stays
  // untouched.
  int current = page;
  drawChartPage(s, data, images, current, nullptr, profile);
}

std::optional<int> parseCopies(const std::string& text) {
  const auto n = wholeNumber(text);
  // Out-of-range and non-numeric texts both give nullopt.
  if (!n || *n < 1 || *n > kMaxCopies) return std::nullopt;
  return static_cast<int>(*n);
}

std::vector<std::size_t> printRuns(std::size_t holes, int copies, bool collate) {
  std::vector<std::size_t> runs;
  // With 2 holes and 2 copies, collated runs are 0,1,0,1 and uncollated runs are 0,0,1,1.
  if (collate) {
    for (int c = 0; c < copies; ++c)
      for (std::size_t h = 0; h < holes; ++h) runs.push_back(h);
  } else {
    for (std::size_t h = 0; h < holes; ++h)
      for (int c = 0; c < copies; ++c) runs.push_back(h);
  }
  return runs;
}

PrintPreparation preparePrint(ProjectDatabase& project, const std::vector<std::string>& holes,
                              std::vector<PrintedHole>& prepared, std::string* missing) {
  prepared.clear();
  int sheets = 0;
  // The holes table once for all numbers, then the holes' rows a batch at a time, each
  // batch dropped once its sheets are counted.
  const auto keys = readHoleKeys(project.db());
  // A failed read of the holes table stops preparation before any number is looked up.
  if (!keys) return PrintPreparation::ReadFailed;
  std::vector<std::int64_t> ids;
  for (const std::string& number : holes) {
    const auto it = keys->find(number);
    // The first unknown number ends preparation with prepared still empty, since holes are only
    // added after every number is found.
    if (it == keys->end()) {
      if (missing) *missing = number;
      return PrintPreparation::UnknownHole;
    }
    ids.push_back(it->second.id);
  }
  ChartDataReader reader(project.db(), ids.size());
  prepared.reserve(ids.size());
  std::vector<ChartPageData> data;
  for (std::size_t start = 0; start < ids.size(); start += ChartDataReader::kBatch) {
    const std::size_t end = std::min(ids.size(), start + ChartDataReader::kBatch);
    // A failed batch returns with the holes of earlier batches already in prepared.
    if (!reader.read(std::vector<std::int64_t>(ids.begin() + start, ids.begin() + end), data))
      return PrintPreparation::ReadFailed;
    for (std::size_t k = 0; k < data.size(); ++k) {
      // A stored page count beyond the layers would make the drawing step back and print
      // an earlier page again: the hole ends on the page the drawing settles on.
      const int pages = settledPage(data[k], std::max(0, data[k].hole.YS), paperProfile());
      // data[k] is paired by position with the k-th id of the batch.
      prepared.push_back(PrintedHole{ids[start + k], holes[start + k], pages});
      sheets += pages;
    }
  }
  // Holes that settle on zero pages stay in prepared, and printSheets skips them.
  return sheets > 0 ? PrintPreparation::Ready : PrintPreparation::NothingToPrint;
}

int sheetCount(const std::vector<PrintedHole>& holes, int copies) {
  int pages = 0;
  for (const auto& h : holes) pages += h.pages;
  // A negative copy count yields zero sheets.
  return pages * std::max(0, copies);
}

namespace {

// The rows of a job's holes, read a batch at a time from the hole asked for on, so that
// runs in job order (whole copies, or each hole's copies together) read every batch once
// a copy.
class PrintBatches {
 public:
  PrintBatches(SqlDatabase& db, const std::vector<PrintedHole>& holes)
      : reader_(db, holes.size()), holes_(holes) {}
  // Reads again only when i lies outside the held batch, filling it from i onward. Collated runs
  // step through the holes in order, and uncollated runs repeat one hole, so either way each batch
  // is read once per copy.
  const ChartPageData* data(std::size_t i) {
    if (i < first_ || i >= first_ + data_.size()) {
      first_ = i;
      std::vector<std::int64_t> ids;
      for (std::size_t k = i; k < holes_.size() && ids.size() < ChartDataReader::kBatch; ++k)
        ids.push_back(holes_[k].id);
      // After a failed read data_ is empty, so any later call reads again from its own index.
      if (!reader_.read(ids, data_)) {
        data_.clear();
        return nullptr;
      }
    }
    return &data_[i - first_];
  }

 private:
  ChartDataReader reader_;
  const std::vector<PrintedHole>& holes_;
  std::vector<ChartPageData> data_;
  std::size_t first_ = 0;
};

}  // namespace

int printSheets(DrawingSurface& sheets, ProjectDatabase& project,
                const std::vector<PrintedHole>& holes, int copies, bool collate,
                ChartImages& images, const PageNumbering& numbering) {
  PrintBatches batches(project.db(), holes);
  int printed = 0;
  for (std::size_t run : printRuns(holes.size(), copies, collate)) {
    const PrintedHole& h = holes[run];
    // A hole without pages is skipped before any read.
    if (h.pages <= 0) continue;
    const ChartPageData* data = batches.data(run);
    // Sheets already drawn stay on the surface when the job stops here.
    if (!data) return -1;
    for (int p = 1; p <= h.pages; ++p) {
      // A new page comes only between sheets, so the first sheet uses the surface's current page.
      if (printed > 0) sheets.newPage();
      drawPaperPage(sheets, *data, p, images, numbering);
      ++printed;
    }
  }
  return printed;
}

}  // namespace corvane
