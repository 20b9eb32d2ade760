// The lines a multi-line edit control shows of its text, whatever draws them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// CR LF ends a line; a lone CR or LF and zero bytes show as nothing, as in the Windows edit
// control, but (unlike there) a zero byte never ends the text. Always at least one line; a text
// ending in CR LF ends with an empty one. Bytes stay as they are (code page 1251).
std::vector<std::string> EditControlLines(std::string_view text);
