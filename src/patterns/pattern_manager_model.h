#pragma once
// What the pattern manager window does, without the window: the name list, the pattern on
// show, and the import and delete flows with their questions and messages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/prompt.h"

namespace corvane {

class PatternLibrary;

// The file filter of the import dialog. It offers every file too: a file that is no
// picture is stored all the same.
inline constexpr const char* kPatternFileFilter =
    "花纹文件 (*.gif *.jpg *.jpeg *.png);;所有文件 (*)";

class PatternManagerModel {
 public:
  PatternManagerModel(PatternLibrary& library, Prompt& prompt);

  // The names of every row in table order; the shown name becomes the last one (the
  // pattern imported most recently).
  void fill();
  const std::vector<std::string>& items() const { return items_; }
  const std::string& shownName() const { return shownName_; }
  // The id of the first row of the shown name; none when there is no such row.
  std::optional<std::int64_t> shownId() const { return shownId_; }
  // Shows a name: looks up its first row.
  void show(const std::string& name);
  // The picture bytes of the shown pattern (empty when none).
  Bytes shownImage() const;

  // "导 入": asks for a file, stores it and shows it. False when nothing was imported.
  bool importPattern();
  // "删 除": asks, refuses the delivered patterns, deletes every row of the shown name.
  bool deleteShown();
  // The window closes: the library reloads so that everyone sees the change.
  void close();

 private:
  PatternLibrary& library_;
  Prompt& prompt_;
  std::vector<std::string> items_;
  std::string shownName_;
  std::optional<std::int64_t> shownId_;
};

}  // namespace corvane
