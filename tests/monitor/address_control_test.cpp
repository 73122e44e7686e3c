// The monitor's address control as a person types into its fields: the digits
// that finish a field move on, a full field hands what is typed on to the next,
// nothing goes past the last field, the range is told once as a value leaves it,
// and after a message about a field what is typed replaces the field's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/keyboard.h"
#include "kernel/strings.h"
#include "xip_address_ctrl.h"

namespace vek::test {
namespace {

using vek::framework::MessageBoxRecord;

class AddressControl : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(m_parent->Create(nullptr, "owner"));
    ASSERT_TRUE(m_control.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 160, 24), m_parent, 7012));
    m_after = CreateWindowExA(0, WC_BUTTON, "Refresh", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 40, 80, 20,
                              m_parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(7001)), nullptr,
                              nullptr);
  }
  void TearDown() override { m_parent->DestroyWindow(); }

  std::string Field(int i) {
    CStringW text;
    m_control.GetField(i)->GetWindowText(text);
    return vek::ToNarrow(text.GetString());
  }
  std::string Shown() { return Field(1) + "." + Field(2) + "." + Field(3) + "." + Field(4); }
  // Each character to the window that has the focus when it comes, as a keyboard sends it.
  void Type(const std::string& text) {
    for (char c : text) ::SendMessageA(::GetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
  }
  // The field that has the focus: 1 to 4, 0 outside the control.
  int FocusedField() {
    for (int i = 1; i <= 4; ++i)
      if (::GetFocus() == m_control.GetField(i)->m_hWnd) return i;
    return 0;
  }

  CFrameWnd* m_parent = nullptr;
  XIPAddressCtrl m_control;
  HWND m_after = nullptr;
};

// What typing leaves in the fields, where the focus is, what was said and how
// often it beeped; a row that saves first starts from the message of the field
// the address cannot be read from.
TEST_F(AddressControl, TypingTable) {
  const std::string range = "Please specify a value between 0 and 255 for this field.";
  struct Case {
    const char* label;
    const char* start;  // the four fields
    int field;          // focused first, its text selected; 0: the address read with messages first
    int caret;          // -1: the selection as the focus leaves it; else an empty selection there
    const char* typed;
    const char* shown;
    int focused;  // 0: outside the control
    std::vector<std::string> messages;
    int beeps;
  };
  const Case cases[] = {
      {"the third digit moves on", "0.0.0.0", 1, -1, "192", "192.0.0.0", 2, {}, 0},
      {"a dot after a digit moves on", "0.0.0.0", 1, -1, "10.5", "10.5.0.0", 2, {}, 0},
      {"a digit after a field that takes none goes on", "1.2.3.4", 1, -1, "2607", "26.07.3.4", 2, {}, 0},
      {"a digit at the end of a full field goes on", "1.200.3.4", 2, 3, "7", "1.200.7.4", 3, {}, 0},
      {"a full field's digits go on where they are typed", "123.2.3.4", 1, 3, "45", "123.45.3.4", 2, {}, 0},
      {"no digit goes past the last field", "1.2.3.255", 4, 3, "2552", "1.2.3.255", 4, {}, 4},
      {"nor after a value that takes no more", "1.2.3.4", 4, -1, "79999", "1.2.3.79", 4, {}, 3},
      {"above 255: selected, told once", "1.2.3.4", 3, -1, "259", "1.2.259.4", 3, {range}, 1},
      {"a value still above 255 is not told again", "1.2.259.4", 3, 1, "1", "1.2.259.4", 3, {}, 1},
      {"typed over once out of range", "1.2.3.4", 3, -1, "2597", "1.2.7.4", 3, {range}, 1},
      {"after the message of an empty field, typed over", "10..0.254", 0, -1, "17", "10.17.0.254", 2,
       {"Missing value in IP address"}, 0},
      {"after the message of a field above 255, typed over", "10.0.300.254", 0, -1, "17", "10.0.17.254", 3, {range},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string start = c.start;
    for (int i = 1; i <= 4; ++i) {
      const std::size_t dot = start.find('.');
      m_control.GetField(i)->SetWindowText(start.substr(0, dot).c_str());
      start = dot == std::string::npos ? "" : start.substr(dot + 1);
    }
    ::SetFocus(m_after);
    vek::framework::ClearMessageBoxLog();
    const unsigned beeps = vek::framework::BeepCount();
    if (c.field == 0) {
      DWORD out[2] = {};
      EXPECT_FALSE(m_control.GetAddress(TRUE, out));
    } else {
      ::SetFocus(m_control.GetField(c.field)->m_hWnd);
      if (c.caret >= 0) m_control.GetField(c.field)->SetSel(c.caret, c.caret);
    }
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(FocusedField(), c.focused);
    std::vector<std::string> messages;
    for (const MessageBoxRecord& box : vek::framework::MessageBoxLog()) {
      messages.push_back(box.text);
      EXPECT_EQ(box.caption, "Error");
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(vek::framework::BeepCount() - beeps, static_cast<unsigned>(c.beeps));
  }
}

}  // namespace
}  // namespace vek::test
