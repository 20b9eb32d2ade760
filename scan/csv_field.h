// A field of instrument-scan's CSV that carries a text from outside the program.
#pragma once

#include <string>
#include <string_view>

namespace scan {

// A text that comes from outside the program (an instrument's name, date or maker, an error's
// text, a device path, a reason) as a field, made safe for whatever opens the file:
// - valid UTF-8: each sequence that is not becomes U+FFFD, as in the JSON document;
// - control characters written as the table shows them ("\x1B"), so no cell carries a line
//   break, a tab or an escape sequence, and bidirectional controls as "\u202E", so none reorders
//   what a viewer shows; a backslash stands as it is, so a Windows device reads "\\.\COM1".
//   A text that holds such an escape already reads the same as one escaped here: CSV has no
//   second character to mark escapes with, and the JSON document tells the two apart;
// - a text beginning with '=', '+', '-' or '@', which a spreadsheet would run as a formula,
//   gets a single quote before it and is quoted: `=1+2` becomes `"'=1+2"`. (A leading tab or
//   carriage return, which spreadsheets treat alike, is written "\x09" or "\x0D" by then.)
// - quoted as RFC 4180 says when it holds a comma or a quote, quotes doubled.
// An instrument's or an error's text comes here without its zero bytes (ShownText), as in
// every format.
std::string CsvTextField(std::string_view utf8);

}  // namespace scan
