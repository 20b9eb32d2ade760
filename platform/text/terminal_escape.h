// The one rule for text that reaches a terminal from outside the program (an instrument's
// reply, a device path, a process name): control characters must not move the cursor, change
// colours or retitle the window, so they are shown as escapes instead.
#pragma once

#include <string>
#include <string_view>

// `utf8` with every control character (U+0000..U+001F, U+007F, U+0080..U+009F) written as
// \xNN (its code point in two hex digits, "\x1B"), a backslash written as "\\" so an escape
// cannot be faked, and each byte of a sequence that is not valid UTF-8 (FirstUtf8Sequence)
// written as \xNN too.
std::string EscapeForTerminal(std::string_view utf8);
