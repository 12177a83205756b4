#pragma once
// Stepping the log from page to page and from hole to hole in the hole order, and showing
// a hole picked from a list. The windows call these and redraw afterwards in every case.
#include <cstdint>
#include <string>

namespace corvane {

class ProjectSession;


// "上一孔": the previous page of a hole of several pages; from its first page the first
// page (not the last) of the previous hole in the order. Nothing moves at the first page
// of the first hole. True when the page or the hole changed.
bool previousHole(ProjectSession& session);

// "下一孔": the next page of the hole; from its last page the first page of the next hole.
// With no hole on show (position 0) the first hole of the order. Nothing moves at the last
// page of the last hole. True when the page or the hole changed.
bool nextHole(ProjectSession& session);

// After the unsaved changes were rolled back: the hole on show is read again from the file
// and the page kept within its page count. False when the hole is no longer in the file
// (it was added in the discarded changes); the current hole is cleared then.
bool reloadCurrentHole(ProjectSession& session);

// A hole picked in a list (the hole list or the selection dialog): it becomes current at
// the given place of the order and the log shows its first page. False when no hole has
// the id; nothing changes then.
bool showHole(ProjectSession& session, std::int64_t id, int position);

}  // namespace corvane
