/*
 * Turns code page 1251 program text into the char32_t characters the grid shows, one per cell.
 * CaptionText() maps each byte through ScreenCharacter(), which replaces control characters with
 * U+FFFD. WithoutAccessMarks() and WrapWords() shape that text for static texts, buttons and
 * menus, and ToUtf8() writes grid text back out.
 */
#include "platform/terminal/screen_text.h"

#include "platform/text/codepage1251.h"
#include "platform/text/edit_lines.h"
#include "platform/text/utf8.h"

namespace terminal {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

}  // namespace

char32_t ScreenCharacter(unsigned char byte) {
  const char32_t c = Cp1251ToUnicode(byte);
  return IsControlCharacter(c) ? kReplacement : c;
}

std::u32string CaptionText(std::string_view cp1251) {
  std::u32string text;
  text.reserve(cp1251.size());
  for (char byte : cp1251) {
    // Zero bytes are skipped, so padding shows as nothing rather than as replacement marks.
    if (byte != '\0') text += ScreenCharacter(static_cast<unsigned char>(byte));
  }
  return text;
}

std::u32string WithoutAccessMarks(std::u32string_view text, int* accessIndex) {
  std::u32string shown;
  shown.reserve(text.size());
  if (accessIndex) *accessIndex = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "&x" shows x, "&&" shows "&"; a trailing "&" marks nothing and is not drawn.
    if (text[i] == U'&') {
      // Trace of "&&a&b": the first '&' skips to the second, which is kept; 'a' is kept; the next
      // '&' skips to 'b', which becomes access index 2. The result is "&ab".
      ++i;
      if (accessIndex && *accessIndex < 0 && i < text.size() && text[i] != U'&') {
        *accessIndex = static_cast<int>(shown.size());
      }
    }
    if (i < text.size()) shown += text[i];
  }
  return shown;
}

std::vector<std::u32string> EditLines(std::string_view cp1251) {
  std::vector<std::u32string> lines;
  for (const std::string& line : EditControlLines(cp1251)) lines.push_back(CaptionText(line));
  return lines;
}

std::vector<std::u32string> WrapWords(std::u32string_view text, int width) {
  std::vector<std::u32string> lines;
  if (width <= 0) return lines;
  const auto limit = static_cast<std::size_t>(width);
  while (!text.empty()) {
    if (text.size() <= limit) {
      lines.emplace_back(text);
      break;
    }
    // The last space within the width ends the line; without one the word is cut.
    std::size_t cut = text.rfind(U' ', limit);
    // A space at index 0 is not used, since it would give an empty line. With width 5, "ab cd ef"
    // finds the space at 5, so the line is "ab cd" and the rest is "ef".
    const bool atSpace = cut != std::u32string_view::npos && cut > 0;
    if (!atSpace) cut = limit;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(atSpace ? cut + 1 : cut);
  }
  return lines;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace terminal
