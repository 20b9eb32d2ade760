// The dialog's system menu on the terminal: a box of items below the frame's corner. The
// arrow keys move through the enabled items and wrap around, Enter or an item's access key
// chooses, Escape closes; a press on an item chooses it, a press elsewhere closes the menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/screen_grid.h"
#include "platform/terminal/terminal_input.h"

namespace terminal {

struct MenuEntry {
  unsigned command = 0;
  std::u32string text;  // '&' marks the access key, a tab precedes a shortcut
  bool separator = false;
  bool enabled = true;
};

class SystemMenuBox {
 public:
  // What an input event did to the open menu.
  struct Outcome {
    bool closed = false;
    std::optional<unsigned> chosen;  // the command, when an item was chosen (the menu closed)
  };

  // Opens the menu with its top-left corner at (x, y), the first enabled item selected.
  void Open(std::vector<MenuEntry> entries, int x, int y);
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  // The selected item's index, or -1 when no item is enabled.
  int Selected() const { return selected_; }

  // Positions (of `event`, of the box) are relative to the same origin as Open's corner; Draw
  // moves the box by (dx, dy) onto the screen.
  Outcome Handle(const InputEvent& event);
  void Draw(ScreenGrid& grid, int dx, int dy) const;
  CellRect Rect() const;

 private:
  struct Row {
    std::u32string label;     // without access marks
    std::u32string shortcut;  // after the tab
    int accessIndex = -1;     // index in label of the access key
  };
  static Row RowOf(const MenuEntry& entry);
  void Move(int direction);
  Outcome Choose(int index);
  std::optional<int> ItemAt(int x, int y) const;

  std::vector<MenuEntry> entries_;
  bool open_ = false;
  int selected_ = -1;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace terminal
