/*
 * Keeps a read-only text as lines of code points plus a scroll position, and draws the visible
 * part of it. ShowText rebuilds the lines and decides whether the reader's place is kept. Every
 * scroll goes through Clamp, so top_ and left_ stay within the text.
 */
#include "platform/terminal/text_pane.h"

#include <algorithm>

#include "platform/terminal/screen_text.h"

namespace terminal {

namespace {

// An empty source line still gives one row, so blank lines keep their place after wrapping.
std::vector<std::u32string> WrappedLines(const std::vector<std::u32string>& lines, int width) {
  std::vector<std::u32string> wrapped;
  for (const std::u32string& line : lines) {
    std::vector<std::u32string> parts = WrapWords(line, width);
    if (parts.empty()) parts.emplace_back();
    wrapped.insert(wrapped.end(), parts.begin(), parts.end());
  }
  return wrapped;
}

}  // namespace

TextPane::TextPane(Lines lines, int width, int height)
    : mode_(lines), width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void TextPane::ShowText(std::string_view cp1251) {
  if (cp1251 == text_) return;
  const bool extends = !text_.empty() && cp1251.starts_with(text_);
  // Taken before the lines change: a reader on the last page (top_ == MaxTop()) follows new lines,
  // while one who scrolled up keeps top_.
  const bool following = top_ >= MaxTop();
  text_ = cp1251;
  lines_ = EditLines(text_);
  if (mode_ == Lines::kWrappedAtWidth) lines_ = WrappedLines(lines_, width_);
  longest_ = 0;
  for (const std::u32string& line : lines_) longest_ = std::max(longest_, static_cast<int>(line.size()));
  if (!extends) {
    top_ = 0;
    left_ = 0;
  } else if (following) {
    top_ = MaxTop();
  }
  Clamp();
}

void TextPane::ScrollLines(int count) {
  top_ += count;
  Clamp();
}

// A page is one line less than the height, so one line stays in view: height 10 scrolls 9, and
// height 1 still moves one line.
void TextPane::ScrollPages(int count) { ScrollLines(count * std::max(height_ - 1, 1)); }

void TextPane::ScrollColumns(int count) {
  left_ += count;
  Clamp();
}

void TextPane::Home() {
  top_ = 0;
  left_ = 0;
}

void TextPane::End() { top_ = MaxTop(); }

void TextPane::Draw(ScreenGrid& grid, const CellRect& rect, std::uint8_t attributes) const {
  grid.Fill(rect, U' ', attributes);
  for (int row = 0; row < rect.height; ++row) {
    const int line = top_ + row;
    if (line >= static_cast<int>(lines_.size())) break;
    const std::u32string_view text = lines_[static_cast<std::size_t>(line)];
    if (static_cast<int>(text.size()) <= left_) continue;
    grid.Write(rect.left, rect.top + row, text.substr(static_cast<std::size_t>(left_)), attributes, rect.width);
  }
}

int TextPane::MaxTop() const { return std::max(static_cast<int>(lines_.size()) - height_, 0); }

int TextPane::MaxLeft() const { return std::max(longest_ - width_, 0); }

void TextPane::Clamp() {
  top_ = std::clamp(top_, 0, MaxTop());
  left_ = std::clamp(left_, 0, MaxLeft());
}

}  // namespace terminal
