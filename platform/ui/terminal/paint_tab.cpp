// Tab controls: a row of labels, the selected one in reverse, over a line. With
// the focus the selected label stands in brackets as well, so that a person sees
// that the arrows now change the tab.
#include "ui/terminal/control_geometry.h"
#include "ui/terminal/paint_support.h"

namespace vek::ui::terminal {

void PaintTab(CellGrid& grid, const PlacedWindow& placed, const PaintContext& context) {
  const WindowNode& node = *placed.node;
  const CellRect& rect = placed.rect;
  std::uint8_t attr = BaseAttr(placed);
  std::vector<Span> spans = TabSpans(node.items, rect);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    if (span.width <= 0) break;
    std::uint8_t labelAttr = attr;
    const bool selected = static_cast<int>(i) == node.selection, focused = selected && ShowsFocus(placed, context);
    if (selected) labelAttr |= focused ? kReverse | kBold : kReverse;
    grid.Fill(CellRect{span.x, rect.y, span.width, 1}, U' ', labelAttr);
    DrawLabel(grid, span.x + 1, rect.y, node.items[i], span.width - 1, labelAttr);
    if (focused && span.width >= LabelWidth(node.items[i]) + 2) {
      grid.Put(span.x, rect.y, U'[', labelAttr);
      grid.Put(span.x + span.width - 1, rect.y, U']', labelAttr);
    }
    if (span.x + span.width < rect.Right()) grid.Put(span.x + span.width, rect.y, context.glyphs.vertical, attr);
  }
  if (rect.h >= 2) DrawHorizontalLine(grid, rect.x, rect.y + 1, rect.w, context.glyphs, attr);
}

}  // namespace vek::ui::terminal
