// Program text (code page 1251 bytes) as the terminal shows it: one character a cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// One byte of code page 1251 as it may reach the screen. Control characters (C0, DEL and the
// C1 range the code page leaves unassigned) would steer the terminal instead of showing, so
// they show as U+FFFD.
char32_t ScreenCharacter(unsigned char byte);

// A caption or a button's text: zero bytes show as nothing.
std::u32string CaptionText(std::string_view cp1251);

// A static text without SS_NOPREFIX, or a menu item: "&&" shows one ampersand, a single "&"
// only marks the access key and is not drawn. `accessIndex`, when given, receives the index of
// the first marked character in the result, or -1.
std::u32string WithoutAccessMarks(std::u32string_view text, int* accessIndex = nullptr);

// The lines of a multi-line edit (EditControlLines), as the screen shows them.
std::vector<std::u32string> EditLines(std::string_view cp1251);

// `text` broken at spaces into lines of at most `width` characters; a word longer than the
// width is cut. An empty text gives no line.
std::vector<std::u32string> WrapWords(std::u32string_view text, int width);

std::string ToUtf8(std::u32string_view text);

}  // namespace terminal
