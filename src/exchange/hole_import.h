#pragma once
// Copying holes from another project file into the open project: the chosen holes with
// their layers, samples and penetration tests. The other file is read through a second,
// read-only connection and is never changed. A hole whose number is taken in the open
// project arrives under a new number, and the user is told so.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt.h"

namespace corvane {

class ProjectSession;
class ProjectDatabase;
class SqlDatabase;

namespace import_text {
inline constexpr const char* kDialogName = "DRZZT";
inline constexpr const char* kDialogTitle = "导入柱状图";
inline constexpr const char* kCannotOpen = "无法打开数据库!";
inline constexpr const char* kNoticeTitle = "注意";
inline constexpr const char* kRenameMark = "重复";
inline constexpr const char* kSourceFailed = "读取源工程失败，文件可能已损坏，未导入任何钻孔。";
inline constexpr const char* kStepName = "导入钻孔";
}  // namespace import_text

// The open dialog of the import: "导入柱状图", project files first.
FileRequest importFileRequest();

// The file's name ends in "gcs", compared exactly: "data.GCS" does not.
bool endsInProjectExtension(const std::string& path);

// Opens the other project for reading. Refused when the name does not end in "gcs", when
// it is the open project itself, when it is no regular file (a pipe would never answer),
// or when the file does not read as a whole project with the program key (another key,
// truncated, damaged, tables or columns missing, a save cut off). On a refusal no
// connection is kept, and why receives the reason ("工程文件已损坏").
bool openImportSource(SqlDatabase& source, const std::string& path, ProjectDatabase& target,
                      std::string* why = nullptr);
// "无法打开数据库!（<why>） [<path>]"
std::string cannotOpenSourceText(const std::string& why, const std::string& path);

// The command up to the selection: asks for the file and opens it. Cancelled: false and
// nothing said; refused: "无法打开数据库!" and false.
bool chooseImportSource(ProjectDatabase& target, SqlDatabase& source);

// The number under which a hole arrives: its own, or, while that is taken, the number +
// "重复" + the next value of a counter that lives for one import (so the first renamed
// hole of an import gets 重复1, a later one 重复2, ...). Every taken number is told with
// "<n>已存在。", a changed one with the renaming notice.
class HoleRenamer {
 public:
  explicit HoleRenamer(ProjectDatabase& target) : target_(target) {}
  // The number the hole arrives under; nothing when the open project could not be read.
  std::optional<std::string> numberFor(const std::string& sourceNumber);

 private:
  ProjectDatabase& target_;
  int counter_ = 0;
};

struct ImportedHole {
  std::string sourceNumber;
  std::string number;  // in the open project
};

enum class ImportStop {
  None,          // every chosen hole arrived
  Cancelled,     // the user stopped it between two holes
  SourceFailed,  // the other file could not be read (told); nothing imported
  WriteFailed,   // the open project refused a write (told once by the edit)
  NotFound,      // a chosen hole is no longer in the other file (told)
  BadNumber,     // a chosen hole's number breaks the hole-number rule (told); nothing imported
  TargetFailed,  // the open project could not be read (told); the holes before it arrived
};

struct ImportResult {
  std::vector<ImportedHole> imported;
  ImportStop stop = ImportStop::None;
  bool complete() const { return stop == ImportStop::None; }
};

// Called before each hole with the holes done so far and the total; false stops the
// import there (the holes done stay).
using ImportProgress = std::function<bool(int done, int total)>;

// Imports the holes of the other project, in the given order. The other file is read
// first; then each hole is one edit: its row, layers, samples and tests all arrive, with
// derived values, counts, page count and layer numbers of its samples, or none of it does.
// The first failure stops the import. The holes that arrived are renumbered into the
// stored hole order; the caller refreshes its order from the file. All that arrived is one
// undo step, "导入钻孔 (n个)".
ImportResult importHoles(ProjectDatabase& target, SqlDatabase& source,
                         const std::vector<std::string>& sourceNumbers,
                         const ImportProgress& progress = {});
// "导入钻孔 (12个)"
std::string importStepName(std::size_t holes);

// What the user is told when an import has ended: how many holes arrived and under which
// numbers ("已导入2个钻孔：ZK1重复1、ZK2。"), or, when it stopped before the end, how many
// did and which of the chosen holes did not ("已导入1个钻孔，未导入1个：ZK2。"). A long
// list of numbers ends with "等".
std::string importSummary(const ImportResult& result, const std::vector<std::string>& chosen);

// After an import: the hole order is refreshed and the last imported hole becomes current
// at its place, from its first page. Nothing changes when no hole arrived.
void showLastImported(ProjectSession& session,
                      const ImportResult& result);

}  // namespace corvane
