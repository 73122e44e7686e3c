#include "ui/terminal/watched_changes.h"

#include <algorithm>

#include "framework/control_defs.h"

namespace vek::ui::terminal {
namespace {

// What the control shows that changes as work goes on; nothing for controls that
// change only as the person uses them or hold pictures.
std::optional<std::string> Look(const WindowNode& node) {
  switch (node.kind) {
    case ControlKind::Static: {
      DWORD type = node.style & SS_TYPEMASK;
      if (type == SS_BITMAP || type == SS_ICON) return std::nullopt;
      return node.text;
    }
    case ControlKind::Edit:
      return node.text;
    case ControlKind::Progress:
      return std::to_string(node.low) + ".." + std::to_string(node.high) + ":" + std::to_string(node.position);
    default:
      return std::nullopt;
  }
}

void Collect(const WindowNode& node, POINT origin, const CellMapping& mapping, const WatchedLooks* before,
             WatchedLooks* looks, std::optional<RowSpan>* changed) {
  for (const WindowNode& child : node.children) {
    const POINT at{origin.x + child.rect.left, origin.y + child.rect.top};
    // The focused control follows the person's typing, and the focus is in view.
    if (std::optional<std::string> look = Look(child); look && !child.focused) {
      (*looks)[child.hwnd] = *look;
      auto was = before ? before->find(child.hwnd) : WatchedLooks::const_iterator{};
      if (before && (was == before->end() || was->second != *look)) {
        const int top = mapping.LayoutRow(at.y);
        const int end = std::max(mapping.LayoutRow(at.y + (child.rect.bottom - child.rect.top)), top + 1);
        if (!*changed) *changed = RowSpan{top, end};
        (*changed)->top = std::min((*changed)->top, top);
        (*changed)->end = std::max((*changed)->end, end);
      }
    }
    Collect(child, at, mapping, before, looks, changed);
  }
}

}  // namespace

std::optional<RowSpan> ChangedRows(const WindowNode& owner, POINT origin, const CellMapping& mapping,
                                   const WatchedLooks* before, WatchedLooks* looks) {
  std::optional<RowSpan> changed;
  Collect(owner, origin, mapping, before, looks, &changed);
  return changed;
}

}  // namespace vek::ui::terminal
