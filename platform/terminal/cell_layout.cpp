#include "platform/terminal/cell_layout.h"

#include <algorithm>
#include <cmath>

namespace terminal {

namespace {

constexpr int kDluPerColumn = 4;
constexpr int kDluPerRow = 8;

// Cells the client area takes: the dialog units at the natural cell size, rounded up, at most
// what the screen leaves inside the frame.
int ClientCells(int dialogUnits, int perCell, int screenCells) {
  const int natural = (dialogUnits + perCell - 1) / perCell;
  return std::clamp(natural, 1, std::max(screenCells - 2, 1));
}

int ToCell(int dialogUnits, double cellsPerUnit) { return static_cast<int>(std::lround(dialogUnits * cellsPerUnit)); }

}  // namespace

DialogLayout LayOutDialog(const window::DialogTemplate& dialogTemplate, int maxColumns, int maxRows) {
  const int cx = std::max<int>(dialogTemplate.cx, 1);
  const int cy = std::max<int>(dialogTemplate.cy, 1);
  const int clientColumns = ClientCells(cx, kDluPerColumn, maxColumns);
  const int clientRows = ClientCells(cy, kDluPerRow, maxRows);
  const double scaleX = static_cast<double>(clientColumns) / cx;
  const double scaleY = static_cast<double>(clientRows) / cy;

  DialogLayout layout;
  layout.width = clientColumns + 2;
  layout.height = clientRows + 2;
  for (const window::ControlTemplate& control : dialogTemplate.controls) {
    const int left = std::clamp(ToCell(control.x, scaleX), 0, clientColumns - 1);
    const int top = std::clamp(ToCell(control.y, scaleY), 0, clientRows - 1);
    const int right = std::clamp(ToCell(control.x + control.cx, scaleX), left + 1, clientColumns);
    const int bottom = std::clamp(ToCell(control.y + control.cy, scaleY), top + 1, clientRows);
    // Client coordinates start inside the frame.
    layout.controls.push_back({left + 1, top + 1, right - left, bottom - top});
  }
  return layout;
}

}  // namespace terminal
