// What a person sees of a program's windows in the terminal front end, at the
// terminal sizes people have, checked as they read it: every control's whole text
// on the screen (joined across its wrapped lines; on a page that scrolls, once
// scrolling brings it into view), no two controls on the same cells, nothing
// written over a frame, the window inside the screen, and a message box over it
// off the frames of its lists. The windows are those of a
// user-interface thread driven headless, laid out and painted as the terminal
// front end lays out and paints them. With VEK_SHOW_SCREENS set, each screen read
// is printed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/message_box.h"
#include "framework/win_types.h"
#include "kernel/version.h"
#include "ui/terminal/screen_layout.h"

namespace vek::test {

// The languages the programs show their texts in.
inline constexpr LANGID kScreenLanguages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                              MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)};
inline std::string LanguageName(LANGID language) {
  return PRIMARYLANGID(language) == LANG_JAPANESE ? "Japanese" : "English";
}

struct ScreenSize {
  int columns;
  int rows;
};
inline constexpr ScreenSize kCommonScreenSizes[] = {{80, 24}, {100, 30}, {120, 45}};

// What is wrong with the window on top of the windows of `window`'s thread, at
// each size; each problem names the window, the size and the control, with the
// screen it was seen on. Empty when everything reads whole.
std::vector<std::string> ScreenProblems(HWND window, const std::string& what);

// Where the control `id` of the window on top lands on a screen of this size,
// before any scrolling; empty when it is not shown.
struct CellBox {
  int x = 0, y = 0, w = 0, h = 0;
};
CellBox ControlCells(HWND window, int id, ScreenSize size);

// The window on top of `window`'s thread followed at one size from screen to
// screen, as the terminal front end follows it: one view memory throughout, so a
// page that scrolls keeps its place and follows its focus and what changes on it.
// Each look reads the windows afresh. A label's or a field's text or a bar's
// position that changed since the last look on the same window or page, and does
// not show whole, is a problem.
class ScreenWatch {
 public:
  ScreenWatch(HWND window, std::string what, ScreenSize size);
  void Look();
  // The controls (by id) seen whole as they changed.
  const std::set<int>& ChangesSeen() const { return m_seen; }
  std::vector<std::string> TakeProblems() { return std::move(m_problems); }

 private:
  HWND m_window;
  std::string m_what;
  ScreenSize m_size;
  vek::ui::terminal::ViewMemory m_memory;
  HWND m_shown = nullptr;  // the window or page of the last look
  std::map<HWND, std::string> m_looks;
  std::set<int> m_seen, m_unseen;
  std::vector<std::string> m_problems;
};

// The same for a message box over the screen, scrolled through to its end.
std::vector<std::string> MessageBoxProblems(const framework::MessageBoxRecord& box, bool japanese);

}  // namespace vek::test
