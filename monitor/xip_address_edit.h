// XIPAddressEdit: one of the four fields of XIPAddressCtrl. Digits and control
// characters go in; a value above 255 is selected with a beep, and the range
// message when the value goes out of range; the third digit, or a '.' after a
// digit, moves on to the next field; a digit typed at the end of a full field
// (three digits, or a value one more digit would take past 255) goes on to the
// next field, and after the last is refused with a beep; the arrows, Backspace
// in an empty field, Tab and Enter move between the fields and out of the control.
#pragma once

#include "framework/controls.h"

class XIPAddressCtrl;

class XIPAddressEdit : public CEdit {
 public:
  XIPAddressEdit();

  // A digit or a control character has been typed: a '.' then moves on.
  BOOL m_bDigitTyped;

 protected:
  void OnChar(UINT c, UINT repeats, UINT flags);
  void OnKeyDown(UINT key, UINT repeats, UINT flags);
  void OnSetFocus(CWnd* oldWindow);
  DECLARE_MESSAGE_MAP()

 private:
  XIPAddressCtrl* Control() const;
  // The character index of the caret.
  int CaretIndex();
  // The caret after the whole text, nothing selected, and no digit can follow.
  BOOL IsFullAtCaret();
};
