// What a person watches change on a window or page taller than the screen: the
// texts of its labels and fields and the positions of its progress bars. The band
// of rows that scrolls brings such a change into view while it happens, as it
// brings the focus (screen_layout.h): a status line and a bar below the rows shown
// are otherwise never seen.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ui/terminal/cell_mapping.h"
#include "ui/terminal/window_snapshot.h"

namespace vek::ui::terminal {

// What each watched control showed, by control.
using WatchedLooks = std::map<HWND, std::string>;

// Rows [top, end) of a window's whole layout, before scrolling.
struct RowSpan {
  int top = 0;
  int end = 0;
  int Height() const { return end - top; }
};

// The watched controls among the descendants of `owner`, whose top-left lies at
// `origin` in the top-level window's client pixels: what each shows now goes into
// `looks`, and the rows of those that show something else than in `before`, or
// were not shown then, come back as one span. With no `before` (the band is new)
// nothing counts as changed.
std::optional<RowSpan> ChangedRows(const WindowNode& owner, POINT origin, const CellMapping& mapping,
                                   const WatchedLooks* before, WatchedLooks* looks);

}  // namespace vek::ui::terminal
