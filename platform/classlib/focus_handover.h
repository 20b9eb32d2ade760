// The keyboard focus when a control is about to be disabled. On Windows a disabled control
// that had the focus leaves its dialog with none: user32 then hands every key to the dialog as
// WM_SYSKEYDOWN, and Tab, Enter, Escape and F1 do nothing until a click. One definition per
// system: win32/focus_handover.cpp (user32), layer/focus_handover.cpp (the dialog layer).
#pragma once

#include "platform/window/winuser.h"

// Called before `control` is disabled. When it has the focus, the focus moves to the next tab
// stop of its dialog that is not a push button (the main window's log), where Enter still
// presses the dialog's default button and does nothing while that button is disabled.
void HandOverFocusBeforeDisabling(HWND control);
