// A control's text as the data exchange puts it there. One definition per system:
// win32/control_text.cpp (user32), layer/control_text.cpp (the dialog layer).
#pragma once

#include <string_view>

#include "platform/window/winuser.h"

// Shows `cp1251` in `control`. In an edit control, a text that extends what it shows adds only
// the new part, so the reader's selection and scroll position survive, and the view follows the
// newest line when it was at the end; any other text replaces the whole and shows from its
// beginning.
void ShowControlText(HWND control, std::string_view cp1251);
