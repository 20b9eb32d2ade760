// The multi-line read-only edit on the terminal: the search log (long lines scroll sideways)
// and the About box's text (wrapped at the width). It keeps where the reader stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/screen_grid.h"

namespace terminal {

class TextPane {
 public:
  enum class Lines { kUnwrapped, kWrappedAtWidth };
  // `width` x `height` cells of text, inside the control's frame.
  TextPane(Lines lines, int width, int height);

  // Shows `cp1251`. A text that extends the one shown keeps the reader's place: the view
  // follows the newest line unless the reader has scrolled up. Any other text shows from its
  // beginning.
  void ShowText(std::string_view cp1251);

  void ScrollLines(int count);
  void ScrollPages(int count);
  void ScrollColumns(int count);
  // The first line, leftmost column / the newest line, which the view then follows.
  void Home();
  void End();

  // Draws the visible part into `rect` (the text area) of `grid`.
  void Draw(ScreenGrid& grid, const CellRect& rect, std::uint8_t attributes) const;

  int Top() const { return top_; }
  int Left() const { return left_; }
  bool MoreAbove() const { return top_ > 0; }
  bool MoreBelow() const { return top_ < MaxTop(); }
  bool MoreLeft() const { return left_ > 0; }
  bool MoreRight() const { return left_ < MaxLeft(); }

 private:
  int MaxTop() const;
  int MaxLeft() const;
  void Clamp();

  Lines mode_;
  int width_;
  int height_;
  std::string text_;
  std::vector<std::u32string> lines_;
  int longest_ = 0;  // characters of the longest line
  int top_ = 0;
  int left_ = 0;
};

}  // namespace terminal
