/*
 * Each open function builds its editor on the stack, runs exec only when start found something to
 * show, and destroys the editor on return. The two delete functions load the hole's records, take
 * the one at the click and delete it without a window.
 */
#include "gui/records/record_editors.h"

#include "gui/records/layer_editor.h"
#include "gui/records/penetration_test_editor.h"
#include "gui/records/sample_editor.h"
#include "records/log_rules.h"
#include "records/record_edits.h"

namespace corvane {

void openLayerEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                     std::int64_t listId) {
  // The editor takes its own copy of the context.
  LayerEditor editor(context, parent);
  if (editor.start(mode, listId)) editor.exec();
}

void openSampleEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                      std::int64_t listId) {
  SampleEditor editor(context, parent);
  if (editor.start(mode, listId)) editor.exec();
}

void openPenetrationTestEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                               std::int64_t listId) {
  PenetrationTestEditor editor(context, parent);
  if (editor.start(mode, listId)) editor.exec();
}

void deleteSampleAtPoint(const RecordEditorContext& context) {
  const auto samples = loadSamples(*context.project, context.currentHole);
  // With no samples nothing is asked and the chart is not redrawn.
  if (samples.empty()) return;
  // Deleted, declined, or refused and told: the page is drawn again in every case.
  static_cast<void>(
      deleteSample(*context.project, *context.prompt, recordAtPoint(samples, context.pick)));
  if (context.redrawChart) context.redrawChart();
}

void deletePenetrationTestAtPoint(const RecordEditorContext& context) {
  const auto tests = loadTests(*context.project, context.currentHole);
  // With no tests nothing is asked and the chart is not redrawn; otherwise the result is ignored
  // and the chart is redrawn anyway.
  if (tests.empty()) return;
  static_cast<void>(
      deletePenetrationTest(*context.project, *context.prompt, recordAtPoint(tests, context.pick)));
  if (context.redrawChart) context.redrawChart();
}

}  // namespace corvane
