// Drawing a dialog of the layer onto the screen grid, its frame's top-left corner at (x, y).
#pragma once

#include "platform/terminal/screen_grid.h"
#include "platform/window/window_state.h"

namespace terminal {

void DrawDialog(ScreenGrid& grid, const window::Window& dialog, int x, int y);

// The one line shown instead of the dialogs when the terminal is smaller than they need.
std::u32string TooSmallMessage(int neededColumns, int neededRows, int columns, int rows);

}  // namespace terminal
