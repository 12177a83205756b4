#pragma once
// What the layer, sample and penetration-test editors are opened with: the project, the
// prompt, the patterns, where the user clicked on the log, and what to call after a
// change (the chart's redraw, or the refresh of a list window).
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chart/pick_point.h"
#include "records/log_rules.h"

class QDialog;
class QWidget;

namespace corvane {

class ProjectDatabase;
class Prompt;
class PatternSource;

enum class EditorMode { Add, EditAtPoint, DeleteAtPoint, EditFromList };

struct RecordEditorContext {
  ProjectDatabase* project = nullptr;
  Prompt* prompt = nullptr;
  // Pattern names and pictures; null leaves the editor without pattern names.
  const PatternSource* patterns = nullptr;
  // Opens the pattern picker over the editor with the current pattern framed; the picked
  // name, or nullopt when the user closed it without a pick.
  std::function<std::optional<std::string>(QWidget* parent, const std::string& current)> pickPattern;
  // 孔号 of the hole on the log.
  std::string currentHole;
  // The last right click or double click on the log, with the page and the depth scale.
  PickPoint pick;
  // After a change made from the log.
  std::function<void()> redrawChart;
  // After a change made from a list window.
  std::function<void()> refreshList;
};

// After a record opened for editing was saved: the chart or the list it was opened from
// shows the change, and the editor closes.
void finishEdit(QDialog* dialog, const RecordEditorContext& context, EditorMode mode);

}  // namespace corvane
