/*
 * Paints a dialog into a ScreenGrid from the layout and control rectangles kept in its peers.
 * DrawDialog() clears the frame area, draws the border and caption, then each visible control by
 * kind at its stored rectangle moved by (x, y), then the peer's menu, and dims the whole frame
 * last when the dialog is disabled. A control without a peer, without WS_VISIBLE or of a kind not
 * handled in DrawControl() draws nothing. Disabled controls get kDim through StateAttributes().
 */
#include "platform/terminal/dialog_drawing.h"

#include <algorithm>
#include <string>

#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal_peers.h"
#include "platform/window/backend.h"

namespace terminal {

namespace {

// Seven characters for one to seven eighths of a cell; DrawProgress() indexes it with the eighths
// minus one.
constexpr std::u32string_view kPartialBlocks = U"▏▎▍▌▋▊▉";

std::uint8_t StateAttributes(const window::Window& control) { return control.IsEnabled() ? kPlain : kDim; }

// Lines beyond the rectangle's height are cut. With SS_NOPREFIX the ampersands show as written.
void DrawStatic(ScreenGrid& grid, const window::Window& control, const CellRect& rect) {
  std::u32string text = CaptionText(control.Text());
  if (!(control.Style() & SS_NOPREFIX)) text = WithoutAccessMarks(text);
  const std::vector<std::u32string> lines = WrapWords(text, rect.width);
  const int count = std::min(static_cast<int>(lines.size()), rect.height);
  for (int i = 0; i < count; ++i) {
    grid.Write(rect.left, rect.top + i, lines[static_cast<std::size_t>(i)], StateAttributes(control), rect.width);
  }
}

// The program's icon, a panel meter, as far as two rows of cells can show it.
void DrawStaticIcon(ScreenGrid& grid, const CellRect& rect) {
  // Each row is cut to the rectangle's width; a one-row rectangle gets only the top row.
  grid.Write(rect.left, rect.top, U"▛▀▀▜", kPlain, rect.width);
  if (rect.height > 1) grid.Write(rect.left, rect.top + 1, U"▙▄▄▟", kPlain, rect.width);
}

void DrawButton(ScreenGrid& grid, const window::Window& dialog, const window::Window& button, const CellRect& rect) {
  const std::u32string label = U"[ " + WithoutAccessMarks(CaptionText(button.Text())) + U" ]";
  const int width = static_cast<int>(label.size());
  // Centred in the rectangle: "[ OK ]" (6 cells) in a 12-cell rectangle starts 3 cells in, and a
  // label wider than the rectangle starts at its left edge and is cut to its width.
  const int x = rect.left + std::max((rect.width - width) / 2, 0);
  const int y = rect.top + (rect.height - 1) / 2;
  std::uint8_t attributes = StateAttributes(button);
  // Bold marks the button Enter would press and reverse the focused one; both can apply at once.
  if (window::EnterTarget(dialog) == &button) attributes |= kBold;
  if (dialog.Focus() == &button) attributes |= kReverse;
  grid.Write(x, y, label, attributes, rect.width);
}

// The fill is counted in eighths of a cell: pos from low to high maps onto 0 to width×8, clamped.
// With low 0, high 100, pos 35 on a 10-cell bar, 35×80/100 = 28 eighths. An empty or inverted
// range leaves the bar shaded. 64-bit arithmetic keeps (pos − low) × eighths from overflowing int.
// Every row repeats the same fill.
void DrawProgress(ScreenGrid& grid, const window::Window& control, const CellRect& rect) {
  const window::ProgressState& state = control.Progress();
  const long long span = static_cast<long long>(state.high) - state.low;
  const long long eighths = static_cast<long long>(rect.width) * 8;
  long long filled = 0;
  if (span > 0) filled = std::clamp((static_cast<long long>(state.pos) - state.low) * eighths / span, 0LL, eighths);
  for (int row = rect.top; row < rect.Bottom(); ++row) {
    for (int column = 0; column < rect.width; ++column) {
      // Eighths left for this column: with 28 filled, columns 0–2 get 8 (full), column 3 gets 28 −
      // 24 = 4, and later columns get 0.
      const long long cellFill = std::clamp(filled - column * 8LL, 0LL, 8LL);
      char32_t c = U'░';
      if (cellFill == 8) {
        c = U'█';
      } else if (cellFill > 0) {
        c = kPartialBlocks[static_cast<std::size_t>(cellFill - 1)];
      }
      grid.Put(rect.left + column, row, c, StateAttributes(control));
    }
  }
}

// The frame is drawn only with WS_BORDER, with double lines while focused. Without a peer or pane,
// only the frame appears; the scroll marks sit on the frame, so they are skipped when there is no
// border.
void DrawEdit(ScreenGrid& grid, const window::Window& dialog, const window::Window& control, const CellRect& rect) {
  const ControlPeer* peer = ControlPeerOf(control);
  const std::uint8_t attributes = StateAttributes(control);
  const bool focused = dialog.Focus() == &control;
  if (control.Style() & WS_BORDER) grid.Frame(rect, focused, attributes);
  if (!peer || !peer->pane) return;
  const TextPane& pane = *peer->pane;
  pane.Draw(grid, EditTextArea(control, rect), attributes);
  if (!(control.Style() & WS_BORDER)) return;
  // Marks on the frame where more text lies beyond the view.
  if (pane.MoreAbove()) grid.Put(rect.Right() - 1, rect.top + 1, U'▲', attributes);
  if (pane.MoreBelow()) grid.Put(rect.Right() - 1, rect.Bottom() - 2, U'▼', attributes);
  if (pane.MoreLeft()) grid.Put(rect.left + 1, rect.Bottom() - 1, U'◀', attributes);
  if (pane.MoreRight()) grid.Put(rect.Right() - 2, rect.Bottom() - 1, U'▶', attributes);
}

void DrawControl(ScreenGrid& grid, const window::Window& dialog, const window::Window& control, int x, int y) {
  const ControlPeer* peer = ControlPeerOf(control);
  if (!peer || !(control.Style() & WS_VISIBLE)) return;
  // Control rectangles are relative to the frame's corner, so they move by the same (x, y) as the
  // frame.
  const CellRect rect = peer->rect.Moved(x, y);
  switch (control.Kind()) {
    case window::ControlKind::kStatic:
      DrawStatic(grid, control, rect);
      break;
    case window::ControlKind::kStaticIcon:
      DrawStaticIcon(grid, rect);
      break;
    case window::ControlKind::kPushButton:
    case window::ControlKind::kDefaultPushButton:
      DrawButton(grid, dialog, control, rect);
      break;
    case window::ControlKind::kProgress:
      DrawProgress(grid, control, rect);
      break;
    case window::ControlKind::kEdit:
      DrawEdit(grid, dialog, control, rect);
      break;
    default:
      break;
  }
}

void DrawCaption(ScreenGrid& grid, const window::Window& dialog, const CellRect& frame) {
  const CellRect menuMark = SystemMenuMark(dialog).Moved(frame.left, frame.top);
  const CellRect closeMark = CloseMark(dialog).Moved(frame.left, frame.top);
  if (menuMark.width > 0) grid.Write(menuMark.left, menuMark.top, U"[≡]");
  if (closeMark.width > 0) grid.Write(closeMark.left, closeMark.top, U"[×]");
  // A mark's width is 0 when absent. With a frame at left 0 and width 40 and no marks, the caption
  // runs from column 2 to 38, so it is cut to 36 cells including its padding spaces.
  const int left = menuMark.width > 0 ? menuMark.Right() + 1 : frame.left + 2;
  const int right = closeMark.width > 0 ? closeMark.left - 1 : frame.Right() - 2;
  const std::u32string caption = U" " + CaptionText(dialog.Text()) + U" ";
  grid.Write(left, frame.top, caption, dialog.IsEnabled() ? kBold : kPlain, right - left);
}

}  // namespace

// Later drawing covers earlier: the fill hides what lay under the frame, the menu is drawn after
// the controls, and Mark() runs last so the dimming reaches every cell, the menu's included.
void DrawDialog(ScreenGrid& grid, const window::Window& dialog, int x, int y) {
  const DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  const CellRect frame = peer->layout.Frame().Moved(x, y);
  grid.Fill(frame, U' ');
  grid.Frame(frame, false);
  DrawCaption(grid, dialog, frame);
  for (const auto& control : dialog.Controls()) DrawControl(grid, dialog, *control, x, y);
  peer->menu.Draw(grid, x, y);
  // An owner waiting for a modal box steps back.
  if (!dialog.IsEnabled()) grid.Mark(frame, kDim);
}

std::u32string TooSmallMessage(int neededColumns, int neededRows, int columns, int rows) {
  // Digits are ASCII, so widening each byte gives the same characters; the needed size comes
  // first, then the current one, each as columns×rows.
  const auto number = [](int value) {
    const std::string digits = std::to_string(value);
    return std::u32string(digits.begin(), digits.end());
  };
  return U"Окно терминала мало: нужно " + number(neededColumns) + U"×" + number(neededRows) + U", сейчас " +
         number(columns) + U"×" + number(rows);
}

}  // namespace terminal
