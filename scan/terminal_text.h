// Text made safe for a terminal: bytes an instrument sent must not move the cursor, change
// colours or retitle the window, so control characters are shown as escapes instead. The rule
// itself (EscapeForTerminal) is the platform's, shared with the serial layer's explanations.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/terminal_escape.h"

namespace scan {

// An instrument's text (code page 1251) for the terminal: as every format shows it (ShownText),
// then escaped.
std::string TerminalTextOf(std::string_view cp1251);

// How many columns `utf8` takes, counting one a code point (the program's texts hold Latin and
// Cyrillic letters only, none of them wide).
int ColumnsOf(std::string_view utf8);

}  // namespace scan
