// The picture of the terminal as the backend draws it: a grid of character cells with their
// attributes. The backend draws into a grid; the terminal (or a test) shows or reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// A rectangle of cells; right and bottom are exclusive.
struct CellRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Contains(int x, int y) const { return x >= left && x < Right() && y >= top && y < Bottom(); }
  bool Intersects(const CellRect& other) const {
    return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
  }
  CellRect Inner() const { return {left + 1, top + 1, width - 2, height - 2}; }
  CellRect Moved(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
};

// Attributes of a cell, combined with |.
enum Attribute : std::uint8_t {
  kPlain = 0,
  kBold = 1,
  kReverse = 2,
  kDim = 4,
  kUnderline = 8,
};

struct Cell {
  char32_t character = U' ';
  std::uint8_t attributes = kPlain;
  bool operator==(const Cell&) const = default;
};

class ScreenGrid {
 public:
  ScreenGrid(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const Cell& At(int x, int y) const { return cells_[Index(x, y)]; }

  // Every drawing call clips to the grid.
  void Put(int x, int y, char32_t character, std::uint8_t attributes = kPlain);
  // Draws `text` from (x, y) rightwards, at most `maxWidth` cells.
  void Write(int x, int y, std::u32string_view text, std::uint8_t attributes = kPlain, int maxWidth = 1 << 20);
  void Fill(const CellRect& rect, char32_t character, std::uint8_t attributes = kPlain);
  // A line frame along the rectangle's edge; double lines for a focused control.
  void Frame(const CellRect& rect, bool doubleLines, std::uint8_t attributes = kPlain);
  // Adds `attributes` to every cell of the rectangle.
  void Mark(const CellRect& rect, std::uint8_t attributes);

  // Row `y` as UTF-8 text, trailing spaces kept.
  std::string RowText(int y) const;
  // Every row, each ending in '\n'.
  std::string Text() const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
};

}  // namespace terminal
