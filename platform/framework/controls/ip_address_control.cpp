#include "framework/controls/ip_address_control.h"

#include "framework/controls/ip_address_range.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vek::framework {
namespace {

constexpr int kFieldDigits = 3;
constexpr int kLargestValue = 255;

}  // namespace

std::string IpAddressControl::Dotted() const {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (i) text += '.';
    if (m_fields[i] >= 0) text += std::to_string(m_fields[i]);
  }
  return text;
}

std::pair<int, int> IpAddressControl::CurrentField() const {
  auto length = [this](int field) {
    return m_fields[field] < 0 ? 0 : static_cast<int>(std::to_string(m_fields[field]).size());
  };
  int start = 0;
  for (int i = 0; i < m_current; ++i) start += length(i) + 1;  // and its dot
  return {start, start + length(m_current)};
}

void IpAddressControl::Changed(HWND window) {
  std::string text = Dotted();
  ControlBehaviour::Handle(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  NotifyCommand(window, EN_CHANGE);
}

bool IpAddressControl::CurrentFieldFull() const {
  return m_digits > 0 && (m_digits >= kFieldDigits || m_fields[m_current] * 10 > kLargestValue);
}

int IpAddressControl::FieldAt(int position) const {
  int start = 0;
  for (int i = 0; i < 3; ++i) {
    start += m_fields[i] < 0 ? 0 : static_cast<int>(std::to_string(m_fields[i]).size());
    if (position <= start) return i;
    ++start;  // the dot
  }
  return 3;
}

void IpAddressControl::TypeByUser(HWND window, char16_t c) {
  const bool digit = c >= u'0' && c <= u'9';
  if (m_allSelected) {
    m_allSelected = false;
    if (digit || c == VK_BACK) {
      m_fields = {-1, -1, -1, -1};
      m_current = 0;
      m_digits = 0;
      if (c == VK_BACK) {
        Changed(window);
        return;
      }
    }
  }
  if (c == u'.' || c == u' ') {
    if (m_current < 3 && m_digits > 0) {
      ++m_current;
      m_digits = 0;
    }
    return;
  }
  if (c == VK_BACK) {
    if (m_fields[m_current] < 0 && m_current > 0) --m_current;
    int& field = m_fields[m_current];
    field = field >= 10 ? field / 10 : -1;
    m_digits = field < 0 ? 0 : static_cast<int>(std::to_string(field).size());
    Changed(window);
    return;
  }
  if (!digit) return;
  if (CurrentFieldFull()) {
    // A full field passes what is typed on; past the last one it goes nowhere.
    if (m_current == 3) return;
    ++m_current;
    m_digits = 0;
  }
  int& field = m_fields[m_current];
  if (m_digits == 0) field = 0;
  field = field * 10 + (c - u'0');
  ++m_digits;
  // The control holds a field at its largest value, and says so once: a value
  // above 255 takes three digits, so the digit that made it finished the field.
  const int typed = field;
  if (field > kLargestValue) field = kLargestValue;
  if (CurrentFieldFull() && m_current < 3) {
    ++m_current;
    m_digits = 0;
  }
  Changed(window);
  if (typed > kLargestValue) TellIpFieldRange(window, typed);
}

LRESULT IpAddressControl::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      m_fields = {-1, -1, -1, -1};
      const char* text = reinterpret_cast<const char*>(lParam);
      int field = 0;
      for (const char* p = text ? text : ""; *p && field < 4; ++p) {
        if (*p == '.') {
          ++field;
          continue;
        }
        if (*p < '0' || *p > '9') continue;
        int& value = m_fields[field];
        value = std::min((value < 0 ? 0 : value) * 10 + (*p - '0'), 255);
      }
      m_current = 0;
      m_digits = 0;
      m_allSelected = false;
      std::string dotted = Dotted();
      ControlBehaviour::Handle(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dotted.c_str()));
      return TRUE;
    }
    case IPM_SETADDRESS: {
      auto address = static_cast<DWORD>(lParam);
      m_fields = {FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
                  FOURTH_IPADDRESS(address)};
      m_allSelected = false;
      std::string dotted = Dotted();
      ControlBehaviour::Handle(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dotted.c_str()));
      return TRUE;
    }
    case IPM_GETADDRESS: {
      DWORD address = 0;
      int filled = 0;
      for (int i = 0; i < 4; ++i) {
        address = (address << 8) | static_cast<DWORD>(m_fields[i] < 0 ? 0 : m_fields[i]);
        filled += m_fields[i] >= 0 ? 1 : 0;
      }
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = address;
      return filled;
    }
    case IPM_CLEARADDRESS:
      m_fields = {-1, -1, -1, -1};
      m_allSelected = false;
      ControlBehaviour::Handle(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("..."));
      return 0;
    case IPM_ISBLANK:
      return m_fields[0] < 0 && m_fields[1] < 0 && m_fields[2] < 0 && m_fields[3] < 0;
    case WM_SETFOCUS:
      // Coming into the control, typing starts again at the first field.
      m_current = 0;
      m_digits = 0;
      m_allSelected = false;
      return ControlBehaviour::Handle(window, message, wParam, lParam);
    case IPM_SETFOCUS:
      SetFocus(window);
      m_current = static_cast<int>(std::min<WPARAM>(wParam, 3));
      m_digits = 0;
      m_allSelected = false;
      return 0;
    case WM_CHAR:
      if (IsWindowEnabled(window)) TypeByUser(window, static_cast<char16_t>(wParam));
      return 0;
    case EM_SETSEL: {
      // The whole address, or the field where the selection starts; -1 keeps
      // the field and takes the selection away.
      const auto start = static_cast<std::intptr_t>(wParam), end = static_cast<std::intptr_t>(lParam);
      if (start < 0) {
        m_allSelected = false;
        return 0;
      }
      const auto length = static_cast<std::intptr_t>(Dotted().size());
      m_allSelected = start == 0 && (end < 0 || end >= length);
      m_current = m_allSelected ? 0 : FieldAt(static_cast<int>(start));
      m_digits = 0;
      return 0;
    }
    case EM_GETSEL: {
      auto [start, end] = CurrentField();
      if (m_digits > 0) start = end;
      if (m_allSelected) start = 0, end = static_cast<int>(Dotted().size());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case VEK_UM_PASTE:
      if (lParam)
        for (const char* p = reinterpret_cast<const char*>(lParam); *p; ++p) TypeByUser(window, static_cast<char16_t>(*p));
      return 0;
    case WM_KEYDOWN:
      if (m_allSelected && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        // From a whole selection the arrows go to its start or its end.
        m_allSelected = false;
        m_current = wParam == VK_LEFT ? 0 : 3;
        m_digits = 0;
        return 0;
      }
      if (wParam == VK_LEFT && m_current > 0) --m_current, m_digits = 0;
      if (wParam == VK_RIGHT && m_current < 3) ++m_current, m_digits = 0;
      return 0;
    default:
      return ControlBehaviour::Handle(window, message, wParam, lParam);
  }
}

}  // namespace vek::framework
