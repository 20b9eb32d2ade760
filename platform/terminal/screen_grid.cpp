/*
 * Keeps the cell grid as a row-major vector of columns×rows cells, indexed y×columns+x. Each
 * drawing call goes through Put() or an Inside() check, so cells off the grid are skipped, and
 * negative sizes give an empty grid. RowText() and Text() read the characters back as UTF-8
 * without attributes.
 */
#include "platform/terminal/screen_grid.h"

#include <algorithm>

#include "platform/terminal/screen_text.h"

namespace terminal {

ScreenGrid::ScreenGrid(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

void ScreenGrid::Put(int x, int y, char32_t character, std::uint8_t attributes) {
  if (Inside(x, y)) cells_[Index(x, y)] = Cell{character, attributes};
}

// maxWidth limits the characters taken from text, not the columns left on the grid; cells past the
// edge are clipped by Put(), and a maxWidth of 0 or less writes nothing.
void ScreenGrid::Write(int x, int y, std::u32string_view text, std::uint8_t attributes, int maxWidth) {
  const int count = std::min(static_cast<int>(text.size()), maxWidth);
  for (int i = 0; i < count; ++i) Put(x + i, y, text[static_cast<std::size_t>(i)], attributes);
}

void ScreenGrid::Fill(const CellRect& rect, char32_t character, std::uint8_t attributes) {
  for (int y = rect.top; y < rect.Bottom(); ++y) {
    for (int x = rect.left; x < rect.Right(); ++x) Put(x, y, character, attributes);
  }
}

void ScreenGrid::Frame(const CellRect& rect, bool doubleLines, std::uint8_t attributes) {
  // Below 2×2 there is no room for the corners. parts holds four corners, then the horizontal and
  // the vertical line; corners go last, over the ends of the edges.
  if (rect.width < 2 || rect.height < 2) return;
  const std::u32string_view parts = doubleLines ? U"╔╗╚╝═║" : U"┌┐└┘─│";
  const int right = rect.Right() - 1;
  const int bottom = rect.Bottom() - 1;
  for (int x = rect.left + 1; x < right; ++x) {
    Put(x, rect.top, parts[4], attributes);
    Put(x, bottom, parts[4], attributes);
  }
  for (int y = rect.top + 1; y < bottom; ++y) {
    Put(rect.left, y, parts[5], attributes);
    Put(right, y, parts[5], attributes);
  }
  Put(rect.left, rect.top, parts[0], attributes);
  Put(right, rect.top, parts[1], attributes);
  Put(rect.left, bottom, parts[2], attributes);
  Put(right, bottom, parts[3], attributes);
}

// Ors the bits in and leaves the characters alone, so kDim keeps any bold or reverse already
// there.
void ScreenGrid::Mark(const CellRect& rect, std::uint8_t attributes) {
  for (int y = rect.top; y < rect.Bottom(); ++y) {
    for (int x = rect.left; x < rect.Right(); ++x) {
      if (Inside(x, y)) cells_[Index(x, y)].attributes |= attributes;
    }
  }
}

std::string ScreenGrid::RowText(int y) const {
  std::u32string row;
  // A row outside the grid gives an empty string.
  if (y >= 0 && y < rows_) {
    for (int x = 0; x < columns_; ++x) row += At(x, y).character;
  }
  return ToUtf8(row);
}

std::string ScreenGrid::Text() const {
  std::string text;
  for (int y = 0; y < rows_; ++y) text += RowText(y) + '\n';
  return text;
}

}  // namespace terminal
