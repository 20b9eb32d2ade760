// What the Qt backend attaches to the layer's windows.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <map>
#include <memory>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/tick_timer.h"
#include "platform/window/window_state.h"

namespace qt_window {

struct DialogPeer : window::BackendPeer {
  std::unique_ptr<DialogWidget> widget;
  std::map<UINT_PTR, std::unique_ptr<TickTimer>> timers;
  QEventLoop* modalLoop = nullptr;  // while the dialog runs modally
};

struct ControlPeer : window::BackendPeer {
  QPointer<QWidget> widget;
};

// Null when the window has no widget (not created yet, or already gone).
DialogPeer* DialogPeerOf(const window::Window& dialog);
QWidget* ControlWidgetOf(const window::Window& control);

}  // namespace qt_window
