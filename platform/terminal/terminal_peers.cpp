#include "platform/terminal/terminal_peers.h"

namespace terminal {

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

bool IsPushButton(const window::Window& control) {
  return control.Kind() == window::ControlKind::kPushButton ||
         control.Kind() == window::ControlKind::kDefaultPushButton;
}

const window::Window* EnterTarget(const window::Window& dialog) {
  const window::Window* focus = dialog.Focus();
  // A multi-line edit that wants Enter keeps it for itself.
  constexpr DWORD kWantsEnter = ES_MULTILINE | ES_WANTRETURN;
  if (focus && focus->Kind() == window::ControlKind::kEdit && (focus->Style() & kWantsEnter) == kWantsEnter) {
    return nullptr;
  }
  const window::Window* button = focus && IsPushButton(*focus) ? focus : dialog.DefaultButton();
  return button && button->IsEnabled() ? button : nullptr;
}

}  // namespace terminal
