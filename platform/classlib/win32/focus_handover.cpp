// The focus handover on user32.
#include "platform/classlib/focus_handover.h"

namespace {

// A focused push button is the one Enter presses, so the focus never goes to one.
bool IsPushButton(HWND control) {
  return (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

}  // namespace

void HandOverFocusBeforeDisabling(HWND control) {
  if (!control || ::GetFocus() != control) return;
  HWND dialog = ::GetParent(control);
  // The walk wraps round the dialog's tab stops: it ends at the first control it meets twice.
  HWND first = ::GetNextDlgTabItem(dialog, control, FALSE);
  for (HWND next = first; next && next != control;) {
    if (!IsPushButton(next)) {
      // As the dialog manager moves it, so that the default button is the dialog's own again.
      ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      return;
    }
    next = ::GetNextDlgTabItem(dialog, next, FALSE);
    if (next == first) return;
  }
}
