/*
 * EditAtPoint redraws the chart, and any other mode refreshes the list when a refresh is set; then
 * the dialog is accepted.
 */
#include "gui/records/record_editor_context.h"

#include <QDialog>

namespace corvane {

void finishEdit(QDialog* dialog, const RecordEditorContext& context, EditorMode mode) {
  if (mode == EditorMode::EditAtPoint) {
    if (context.redrawChart) context.redrawChart();
  } else if (context.refreshList) {
    context.refreshList();
  }
  dialog->accept();
}

}  // namespace corvane
