// Texts on their way between the program, which keeps them in code page 1251, and the window
// calls, which take UTF-16 so that they show right whatever code page the system has.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/cstring.h"
#include "platform/wintypes.h"

using WideText = std::basic_string<WCHAR>;

// A window shows no zero bytes, and the wide calls would end the text at the first one: they
// are left out, and the rest of the text follows.
WideText ToWindowText(std::string_view cp1251);
// A character code page 1251 lacks becomes '?'.
CString FromWindowText(std::basic_string_view<WCHAR> text);
