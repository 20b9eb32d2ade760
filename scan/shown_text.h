// The texts of instruments and errors as every output format shows them. Reply bytes go into
// an instrument's texts unchanged, zero bytes included ("ВАРНИСТ ЗРН-" and the model number's
// bytes 10..12 as they came); the window shows nothing for a zero byte, and the table, JSON and
// CSV all leave it out the same way, so a name reads alike wherever it is shown.
#pragma once

#include <string>
#include <string_view>

namespace scan {

// `cp1251` converted to UTF-8 without its zero bytes. Control characters stay: each format
// shows them in its own way.
std::string ShownText(std::string_view cp1251);

}  // namespace scan
