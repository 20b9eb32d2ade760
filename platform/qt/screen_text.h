// Program text (code page 1251 bytes) as the screen shows it.
#pragma once

#include <QString>
#include <string_view>

namespace qt_window {

// A control's caption: code page 1251 to Unicode, zero bytes dropped (Qt would draw a box).
QString CaptionText(std::string_view cp1251);

// The text of a multi-line edit: its lines (EditControlLines) joined by '\n'.
QString EditText(std::string_view cp1251);

// A static text without SS_NOPREFIX: "&&" shows one ampersand, a single "&" only marks the
// access key and is not drawn.
QString WithoutAccessMarks(const QString& text);

}  // namespace qt_window
