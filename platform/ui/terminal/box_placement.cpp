#include "ui/terminal/box_placement.h"

#include <algorithm>
#include <cstdlib>

#include "ui/terminal/control_geometry.h"

namespace vek::ui::terminal {
namespace {

// Within `margin` cells of the frame's edge, in or out.
bool NearEdge(const CellRect& frame, int x, int y, int margin) {
  return frame.Inset(-margin).Contains(x, y) && !frame.Inset(1 + margin).Contains(x, y);
}

bool NearAnyEdge(const std::vector<CellRect>& frames, int x, int y, int margin) {
  return std::any_of(frames.begin(), frames.end(),
                     [&](const CellRect& frame) { return NearEdge(frame, x, y, margin); });
}

// Whether [a, a + n) and [b, b + m) share two cells or more: a line, not a crossing.
bool ShareALine(int a, int n, int b, int m) { return std::min(a + n, b + m) - std::max(a, b) >= 2; }

}  // namespace

FramesUnder FramesUnderBoxes(const ScreenLayout& layout) {
  FramesUnder frames;
  if (const TopLevelPlacement* active = layout.Active()) frames.window = active->frame;
  for (const PlacedWindow* placed : layout.ActiveControls())
    if (placed->node->kind == ControlKind::ListView && !placed->clip.Empty() &&
        ListViewGeometry(*placed->node, placed->rect).framed)
      frames.lists.push_back(placed->rect);
  return frames;
}

bool EdgeNearLists(const CellRect& box, const std::vector<CellRect>& lists, int margin) {
  for (int x = box.x; x < box.Right(); ++x)
    if (NearAnyEdge(lists, x, box.y, margin) || NearAnyEdge(lists, x, box.Bottom() - 1, margin)) return true;
  for (int y = box.y + 1; y < box.Bottom() - 1; ++y)
    if (NearAnyEdge(lists, box.x, y, margin) || NearAnyEdge(lists, box.Right() - 1, y, margin)) return true;
  return false;
}

bool EdgeAlongFrame(const CellRect& box, const CellRect& frame, int margin) {
  if (frame.Empty()) return false;
  for (int row : {box.y, box.Bottom() - 1})
    for (int line : {frame.y, frame.Bottom() - 1})
      if (std::abs(row - line) <= margin && ShareALine(box.x, box.w, frame.x, frame.w)) return true;
  for (int column : {box.x, box.Right() - 1})
    for (int line : {frame.x, frame.Right() - 1})
      if (std::abs(column - line) <= margin && ShareALine(box.y, box.h, frame.y, frame.h)) return true;
  return false;
}

CellRect CenteredBox(int width, int height, int columns, int rows) {
  return CellRect{std::max((columns - width) / 2, 0), std::max((rows - height) / 2, 0), width, height};
}

std::optional<CellRect> PlaceBox(int width, int height, int columns, int rows, const FramesUnder& frames) {
  const CellRect centred = CenteredBox(width, height, columns, rows);
  auto clear = [&](const CellRect& place, int margin, bool window) {
    return !EdgeNearLists(place, frames.lists, margin) && !(window && EdgeAlongFrame(place, frames.window, margin));
  };
  if (clear(centred, 1, true)) return centred;
  // Every other place on the screen, nearest the middle first; a row up or down
  // counts as two columns aside, a box reading best straight under the eye.
  std::vector<CellRect> places;
  for (int y = 0; y + height <= rows; ++y)
    for (int x = 0; x + width <= columns; ++x) places.push_back(CellRect{x, y, width, height});
  auto distance = [&](const CellRect& r) { return std::abs(r.x - centred.x) + 2 * std::abs(r.y - centred.y); };
  std::stable_sort(places.begin(), places.end(),
                   [&](const CellRect& a, const CellRect& b) { return distance(a) < distance(b); });
  // A cell clear of the frames where there is room for it, else off them, else
  // off the lists at least.
  for (auto [margin, window] : {std::pair{1, true}, {0, true}, {0, false}})
    for (const CellRect& place : places)
      if (clear(place, margin, window)) return place;
  return std::nullopt;
}

}  // namespace vek::ui::terminal
