#pragma once
// How the main window and the list windows open the record editors. Each opening makes a
// new modal window; the delete entries of the log's popup menus ask and delete without one.
#include <cstdint>

#include "records/gui/record_editor_context.h"

class QWidget;

namespace corvane {

// Layer editor "分层" in any of its four modes (listId: the layer chosen in a list).
void openLayerEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                     std::int64_t listId = 0);
// Sample editor "取样": add, edit at point, edit from list.
void openSampleEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                      std::int64_t listId = 0);
// Penetration-test editor: add, edit at point, edit from list.
void openPenetrationTestEditor(QWidget* parent, EditorMode mode, const RecordEditorContext& context,
                               std::int64_t listId = 0);

// "删除取样数据" / "删除标贯数据": the record nearest to the click; the chart is redrawn
// afterwards whatever the answer.
void deleteSampleAtPoint(const RecordEditorContext& context);
void deletePenetrationTestAtPoint(const RecordEditorContext& context);

}  // namespace corvane
