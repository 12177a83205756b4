/*
 * Runs the pattern manager's logic over a PatternLibrary and a Prompt. fill copies the library's
 * names and shows the last one; show resolves a name to its first row's id, and shownImage fetches
 * the picture by that id. Import and delete ask through the Prompt, report failures with
 * patternChangeMessage, and refill the list on success; close reloads the library.
 */
#include "patterns/pattern_manager_model.h"

#include "patterns/pattern_library.h"

namespace corvane {

PatternManagerModel::PatternManagerModel(PatternLibrary& library, Prompt& prompt)
    : library_(library), prompt_(prompt) {}

void PatternManagerModel::fill() {
  items_ = library_.names();
  show(items_.empty() ? std::string() : items_.back());
}

void PatternManagerModel::show(const std::string& name) {
  shownName_ = name;
  const auto entry = library_.firstEntryOf(name);
  // The id is kept rather than the name, so shownImage fetches exactly the row that show looked
  // up.
  shownId_ = entry ? std::optional<std::int64_t>(entry->id) : std::nullopt;
}

Bytes PatternManagerModel::shownImage() const {
  return shownId_ ? library_.imageById(*shownId_) : Bytes{};
}

bool PatternManagerModel::importPattern() {
  FileRequest request;
  request.name = "导入花纹";
  request.title = "导入花纹";
  request.filter = kPatternFileFilter;
  const auto file = prompt_.chooseFile(request);
  if (!file) return false;
  const PatternChange result = library_.importPattern(*file);
  if (result != PatternChange::Done) {
    prompt_.error(patternChangeMessage(result, *file));
    return false;
  }
  fill();
  return true;
}

bool PatternManagerModel::deleteShown() {
  if (shownName_.empty()) return false;
  if (prompt_.ask("是否删除岩土花纹：" + shownName_ + "？", Buttons::YesNo, Icon::Warning) !=
      Answer::Yes)
    return false;
  // The row is looked up again: the store is the authority on what is delivered.
  const PatternChange result = library_.deletePattern(shownName_);
  // A delivered pattern gets a warning; every other failure gets an error message.
  if (result == PatternChange::Protected) {
    prompt_.warn(patternChangeMessage(result, shownName_));
    return false;
  }
  if (result != PatternChange::Done) {
    prompt_.error(patternChangeMessage(result, shownName_));
    return false;
  }
  fill();
  return true;
}

void PatternManagerModel::close() { library_.loadPatternLibrary(); }

}  // namespace corvane
