// A control's text on the dialog layer: the whole text goes to the layer, whose backends compare
// it with what they show and append the new part themselves.
#include "platform/classlib/control_text.h"

#include "platform/classlib/wide_text.h"

void ShowControlText(HWND control, std::string_view cp1251) { ::SetWindowTextW(control, ToWindowText(cp1251).c_str()); }
