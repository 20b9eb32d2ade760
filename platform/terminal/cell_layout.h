// A dialog template laid out on character cells. A cell is about 4 x 8 dialog units; where a
// dialog would not fit the screen the rows or columns are compressed evenly. The frame takes a
// cell on each side, the caption sits in its top line.
#pragma once

#include <vector>

#include "platform/terminal/screen_grid.h"
#include "platform/window/dialog_template.h"

namespace terminal {

// The screen every dialog of the program must fit, frame included.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 24;

struct DialogLayout {
  int width = 0;   // frame included
  int height = 0;  // frame included
  // One rectangle a control, in template order, relative to the frame's top-left corner.
  std::vector<CellRect> controls;

  CellRect Frame() const { return {0, 0, width, height}; }
};

DialogLayout LayOutDialog(const window::DialogTemplate& dialogTemplate, int maxColumns = kScreenColumns,
                          int maxRows = kScreenRows);

}  // namespace terminal
