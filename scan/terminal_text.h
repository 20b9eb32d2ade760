// Text made safe for a terminal: bytes an instrument sent must not move the cursor, change
// colours or retitle the window, so control characters are shown as escapes instead.
#pragma once

#include <string>
#include <string_view>

namespace scan {

// `utf8` with every control character (U+0000..U+001F, U+007F, U+0080..U+009F) written as
// \xNN (its code point in two hex digits, "\x1B"), a backslash written as "\\" so an escape
// cannot be faked, and each byte that is not part of valid UTF-8 (FirstUtf8Sequence) written
// as \xNN too.
std::string EscapeForTerminal(std::string_view utf8);

// An instrument's text (code page 1251) for the terminal: as every format shows it (ShownText),
// then escaped.
std::string TerminalTextOf(std::string_view cp1251);

// How many columns `utf8` takes, counting one a code point (the program's texts hold Latin and
// Cyrillic letters only, none of them wide).
int ColumnsOf(std::string_view utf8);

}  // namespace scan
