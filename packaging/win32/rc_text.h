// Texts of the resource tables as a resource script spells them (UTF-8 script, code page 65001).
#pragma once

#include <string>
#include <string_view>

namespace rc_script {

// A table's text as the program has it: the tables read as UTF-8 and the program holds code
// page 1251, so a character the code page lacks is '?' on Windows as it is on Linux.
std::string ProgramText(std::string_view utf8);
// `utf8` as a quoted string literal: "" for a quote, \\ for a backslash, \r \n \t, octal
// escapes for the other control characters.
std::string QuotedString(std::string_view utf8);

}  // namespace rc_script
