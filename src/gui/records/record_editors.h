#pragma once
// How the main window and the list windows open the record editors. Each opening makes a
// new modal window; the delete entries of the log's popup menus ask and delete without one.
//
// The commands, after switching to the chart view where they come from the main menu:
//   "新层" / "添加/插入分层"     openLayerEditor(w, EditorMode::Add, ctx)
//   "分层" / "编辑分层数据"       openLayerEditor(w, EditorMode::EditAtPoint, ctx)
//   "删除分层数据"               openLayerEditor(w, EditorMode::DeleteAtPoint, ctx)
//   "新样" / "添加/插入取样"     openSampleEditor(w, EditorMode::Add, ctx)
//   "取样" / "编辑取样数据"       openSampleEditor(w, EditorMode::EditAtPoint, ctx)
//   "删除取样数据"               deleteSampleAtPoint(ctx)
//   "新标贯" / "添加/插入标贯"   openPenetrationTestEditor(w, EditorMode::Add, ctx)
//   "标贯" / "编辑标贯数据"       openPenetrationTestEditor(w, EditorMode::EditAtPoint, ctx)
//   "删除标贯数据"               deletePenetrationTestAtPoint(ctx)
// A list window opens a row with EditorMode::EditFromList and the row's id, and sets
// ctx.refreshList instead of ctx.redrawChart.
#include <cstdint>

#include "gui/records/record_editor_context.h"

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
