// The one rule for text that reaches a terminal from outside the program (an instrument's
// reply, a device path, a process name, a setting): control characters must not move the
// cursor, change colours or retitle the window, and bidirectional controls must not reorder
// what the user reads, so both are shown as escapes instead.
#pragma once

#include <string>
#include <string_view>

// What a backslash of the text becomes.
enum class Backslash {
  kEscaped,  // "\\", so that no text can fake an escape: where people read (a terminal, the table)
  kKept,     // as it is: where a path's own backslashes must stay readable ("\\.\COM1" in CSV)
};

// `utf8` with every control character (U+0000..U+001F, U+007F, U+0080..U+009F) written as
// \xNN (its code point in two hex digits, "\x1B"), every bidirectional control as \uNNNN
// ("\u202E"), each byte of a sequence that is not valid UTF-8 (FirstUtf8Sequence) as \xNN, and
// backslashes as `backslash` says.
std::string EscapeForTerminal(std::string_view utf8, Backslash backslash = Backslash::kEscaped);
