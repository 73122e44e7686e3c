// What the pages do after a message about one of their fields (the subnet mask,
// a key's length or format): the focus goes back to that field with its text
// selected, so that what the user types next replaces it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chosen_server.h"
#include "framework/user_input.h"
#include "ui/input.h"

namespace {

using vek::test::SheetRun;

constexpr UINT kWEPPage = 4;
constexpr UINT kWPAPSKPage = 6;
constexpr UINT kSecurityPage = 7;

// The key settings of a wireless server with the given security page.
void WirelessKeys(bool securityPage, int authType, int wepMode, int keyFormat, const char* key64) {
  using namespace WizardSettings;
  m_NoModify = 0;
  m_Wireless = 1;
  m_HasSecurityPage = securityPage ? 1 : 0;
  m_Has8021X = 0;
  m_HasWPAPSK = 1;
  m_AuthType = static_cast<BYTE>(authType);
  m_Encryption = 0;
  m_WEPMode = wepMode;
  m_WEPKeyFormat = keyFormat;
  m_WEPKey64 = key64;
  m_WEPKey128 = m_WPAPSK = "";
}

TEST(FieldMessages, TheFieldTakesTheFocusBackWithItsTextSelected) {
  vek::test::ChosenServerCleanup cleanup;
  struct Case {
    const char* label;
    UINT page;
    std::function<void()> settings;
    std::function<void(SheetRun&)> cause;
    const char* message;
    int field;
    const char* left;  // what the field holds after the message, all of it selected
    const char* typed;
    const char* shown;
  };
  auto typeAtEnd = [](int id, const char* text) {
    return [id, text](SheetRun& run) {
      vek::ui::SetCaret(run.driver.Control(id), 1000);
      run.driver.Settle();
      run.driver.Type(id, text);
    };
  };
  auto next = [](std::function<void(SheetRun&)> before) {
    return [before](SheetRun& run) {
      if (before) before(run);
      run.driver.Next();
    };
  };
  const Case cases[] = {
      {"a subnet mask refused", vek::test::kTcpipPageIndex,
       [] {
         vek::emu::DeviceConfig server = vek::test::CableDevice(3, "Front desk");
         vek::test::ChooseServer(vek::test::ListServer(server, 0), "admin");
       },
       next([](SheetRun& run) {
         run.driver.Click(IDC_DHCP2);
         ::SendMessageA(run.driver.Control(IDC_SUBNET_MASK), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("255.255.0.255"));
       }),
       "The subnet mask you entered is not valid.", IDC_SUBNET_MASK, "255.255.0.255", "255.255.255.0",
       "255.255.255.0"},
      {"a pre-shared key too short on Next", kSecurityPage, [] { WirelessKeys(true, 3, 0, 0, ""); },
       next(typeAtEnd(IDC_PSK, "abc1234")), "Wrong key length! Key must be 8 - 63 characters.", IDC_PSK, "",
       "abcdefgh1", "abcdefgh1"},
      {"a WEP key too short on Next", kSecurityPage, [] { WirelessKeys(true, 0, 1, 0, "abc"); }, next(nullptr),
       "Wrong key length! Key must be 5 characters.", IDC_WEP_KEY64, "", "abcde", "abcde"},
      {"a character of the wrong format typed", kSecurityPage, [] { WirelessKeys(true, 0, 1, 1, "12"); },
       typeAtEnd(IDC_WEP_KEY64, "G"), "Wrong Key Format! Key must be 10 hexadecimal numbers.", IDC_WEP_KEY64, "",
       "AB", "AB"},
      {"a paste of the wrong format", kWEPPage, [] { WirelessKeys(false, 0, 1, 1, "12"); },
       [](SheetRun& run) {
         vek::ui::SetCaret(run.driver.Control(IDC_WEP_KEY64), 1000);
         run.driver.Paste(IDC_WEP_KEY64, "-34-56");
       },
       "Wrong Key Format! Key must be 10 hexadecimal numbers.", IDC_WEP_KEY64, "12", "AB", "AB"},
      {"a WPA pre-shared key too short", kWPAPSKPage, [] { WirelessKeys(false, 3, 0, 0, ""); },
       next(typeAtEnd(IDC_WPAPSK, "abc")), "8 to 63 characters!", IDC_WPAPSK, "abc", "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.settings();
    SheetRun run(c.page);
    vek::framework::ClearMessageBoxLog();
    c.cause(run);
    run.driver.Settle();
    const auto boxes = run.driver.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    HWND field = run.driver.Control(c.field);
    const auto focus = reinterpret_cast<HWND>(
        ::SendMessageA(run.driver.ActiveWindow(), vek::framework::VEK_UM_GETFOCUS, 0, 0));
    EXPECT_EQ(focus, field) << "the focus on control " << ::GetDlgCtrlID(focus);
    EXPECT_EQ(run.driver.Text(c.field), c.left);
    DWORD start = 9, end = 9;
    ::SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, std::string(c.left).size()) << "all of it selected";
    // Typed where the focus is, as the keyboard types.
    for (char ch : std::string(c.typed)) ::PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(ch), 1);
    run.driver.Settle();
    EXPECT_EQ(run.driver.Text(c.field), c.shown);
    EXPECT_EQ(run.driver.MessageBoxes().size(), 1u);
  }
}

}  // namespace
