/*
 * Finds the terminal backend's peers behind a dialog or a control, and places the frame's top-line
 * marks and an edit's text area, in cells.
 */
#include "platform/terminal/terminal_peers.h"

namespace terminal {

// Null when the window's peer is not a DialogPeer, because dynamic_cast yields null then.
DialogPeer* DialogPeerOf(const window::Window& dialog) { return dynamic_cast<DialogPeer*>(dialog.Peer()); }

ControlPeer* ControlPeerOf(const window::Window& control) { return dynamic_cast<ControlPeer*>(control.Peer()); }

CellRect SystemMenuMark(const window::Window& dialog) {
  if (!(dialog.Style() & WS_SYSMENU)) return {};
  return {1, 0, 3, 1};
}

CellRect CloseMark(const window::Window& dialog) {
  const DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer || !(dialog.Style() & WS_SYSMENU)) return {};
  return {peer->layout.width - 4, 0, 3, 1};
}

CellRect EditTextArea(const window::Window& control, const CellRect& rect) {
  return (control.Style() & WS_BORDER) ? rect.Inner() : rect;
}

}  // namespace terminal
