// What the terminal backend attaches to each window of the layer.
#pragma once

#include <chrono>
#include <map>
#include <optional>

#include "platform/terminal/cell_layout.h"
#include "platform/terminal/system_menu_box.h"
#include "platform/terminal/text_pane.h"
#include "platform/window/window_state.h"

namespace terminal {

struct ControlPeer : window::BackendPeer {
  CellRect rect;                 // relative to the dialog's frame
  std::optional<TextPane> pane;  // a multi-line edit's view
};

struct TickSchedule {
  std::chrono::milliseconds period;
  std::chrono::steady_clock::time_point due;
};

struct DialogPeer : window::BackendPeer {
  DialogLayout layout;
  SystemMenuBox menu;
  std::map<UINT_PTR, TickSchedule> timers;
};

DialogPeer* DialogPeerOf(const window::Window& dialog);
ControlPeer* ControlPeerOf(const window::Window& control);

// Where the frame's top line holds the system menu's and the close button's marks, relative to
// the frame; empty without a system menu.
CellRect SystemMenuMark(const window::Window& dialog);
CellRect CloseMark(const window::Window& dialog);

// The text area of an edit control: inside its frame when it has a border.
CellRect EditTextArea(const window::Window& control, const CellRect& rect);

}  // namespace terminal
