// Where a message box goes over the window on top: in the middle of the screen,
// unless its frame would then lie on the frame of a list under it, or run along
// the window's frame (the frames read as one, the list's rows running into the
// message); then at the nearest place off them, a cell clear of them where there
// is room. A box may cross the window's frame; it never crosses a list's.
#pragma once

#include <optional>
#include <vector>

#include "ui/terminal/cell_grid.h"
#include "ui/terminal/screen_layout.h"

namespace vek::ui::terminal {

struct FramesUnder {
  CellRect window;              // the frame of the window that takes the input; empty without one
  std::vector<CellRect> lists;  // the frames of its lists
  bool operator==(const FramesUnder&) const = default;
};

FramesUnder FramesUnderBoxes(const ScreenLayout& layout);

// Whether a cell of the edge of `box` lies on the edge of a list, or within
// `margin` cells of it inside or outside.
bool EdgeNearLists(const CellRect& box, const std::vector<CellRect>& lists, int margin);
// Whether a side of `box` runs along a side of `frame`, on its line or within
// `margin` cells of it.
bool EdgeAlongFrame(const CellRect& box, const CellRect& frame, int margin);

// A box of this size in the middle of a screen of columns x rows.
CellRect CenteredBox(int width, int height, int columns, int rows);
// Where a box of this size goes over those frames; none when every place on the
// screen lies on a list's frame.
std::optional<CellRect> PlaceBox(int width, int height, int columns, int rows, const FramesUnder& frames);

}  // namespace vek::ui::terminal
