// The narrow interface between the dialog layer and a toolkit backend (Qt, or the headless one
// of the tests). The layer owns all state (window_state.h) and calls the backend to mirror a
// change; the backend turns the toolkit's events into the layer's input calls below, which
// become messages. The backend owns every message loop, the nested one of a modal run too:
// handlers never pump messages themselves.
#pragma once

#include "platform/window/window_state.h"

namespace window {

class Backend {
 public:
  virtual ~Backend() = default;

  // The layer has built `dialog` and its controls from the template; create the native
  // window hidden, mirroring the state. Called before WM_INITDIALOG.
  virtual void CreateDialogWindow(Window& dialog) = 0;
  // The dialog's window goes away (after its modal run); drop everything attached to it.
  virtual void DestroyDialogWindow(Window& dialog) = 0;

  // Mirror a change of the layer's state.
  virtual void TextChanged(Window& control) = 0;
  // A control, or a dialog (an owner is disabled while another dialog runs modally on it).
  virtual void EnabledChanged(Window& window) = 0;
  // The dialog's focus control changed (Window::Focus(), possibly null: no control has it).
  virtual void FocusChanged(Window& dialog) = 0;
  virtual void ProgressChanged(Window& control) = 0;
  // WM_SETICON changed Window::Icon(ICON_BIG / ICON_SMALL).
  virtual void IconChanged(Window& dialog) = 0;
  // Items were removed from or appended to the dialog's system menu.
  virtual void SystemMenuChanged(Window& dialog) = 0;

  // Timer `id` of `dialog` starts or restarts with `periodMs`; the backend calls
  // QueueTimerTick for each period that passes while it runs, and DeliverPendingTicks once
  // input already waiting has been handled.
  virtual void StartTimer(Window& dialog, UINT_PTR id, UINT periodMs) = 0;
  virtual void StopTimer(Window& dialog, UINT_PTR id) = 0;

  // Shows the dialog and runs its modal loop until EndModalLoop(dialog). The owner (if any)
  // is disabled in the layer meanwhile. Runs may nest; each ends in the reverse order.
  virtual void RunModalLoop(Window& dialog) = 0;
  // Called only while RunModalLoop(dialog) runs; the loop returns once the handler returns.
  virtual void EndModalLoop(Window& dialog) = 0;

  // The system commands the default handling leaves to the window system.
  virtual void Minimize(Window& dialog) = 0;
  virtual void Restore(Window& dialog) = 0;
  // Starts moving the window with the keyboard or mouse, as the window system does it.
  virtual void BeginMove(Window& dialog) = 0;

  // The default alert (MessageBeep).
  virtual void Beep() = 0;

  // Pixels of the dialog's client area; left and top are 0.
  virtual RECT ClientRect(const Window& dialog) const = 0;
  // SM_CXICON, SM_CYICON; 0 for any other index.
  virtual int SystemMetric(int index) const = 0;
  // Called only inside the handling of a WM_PAINT that the backend sent (see Paint below):
  // draws the icon's image of the system icon size with its top-left corner at (x, y).
  virtual void DrawIcon(Window& dialog, int x, int y, HICON icon) = 0;
};

// Makes `backend` serve every window from now on; the caller keeps ownership. Null removes
// it: DialogBoxParamA then fails with -1 (no window can be made).
void InstallBackend(Backend* backend);
Backend* CurrentBackend();

// Input from the backend. Each call handles the event to its end (including any modal run it
// starts) before it returns. Keys, clicks and system commands sent to a dialog that is ending,
// disabled (an owner during a modal run) or gone are dropped; painting is not.

// A push button was clicked: the focus moves to it, then WM_COMMAND / BN_CLICKED with its id.
// Nothing happens when the button is disabled.
void ClickButton(HWND dialog, int controlId);
// Enter: a click of the focused push button, else of the default push button; nothing when
// neither is enabled, and nothing while a multiline edit that wants Enter has the focus.
// Enter never ends a dialog by itself.
void PressEnter(HWND dialog);
// The push button Enter would click now (see PressEnter), for a backend to show; null for none.
Window* EnterTarget(const Window& dialog);
// Where Tab (direction 1) or Shift+Tab (-1) moves the focus: the next visible, enabled control
// with WS_TABSTOP after the focused one, in template order and around; null for none.
Window* NextTabStop(const Window& dialog, int direction);
// Escape: WM_COMMAND IDCANCEL.
void PressEscape(HWND dialog);
// F1 without Shift, Ctrl or Alt: WM_HELP.
void PressHelpKey(HWND dialog);
// A choice from the system menu, the caption's close button (SC_CLOSE), Alt+F4 (SC_CLOSE):
// WM_SYSCOMMAND with `command`.
void ChooseSystemCommand(HWND dialog, UINT command);
// The user moved the focus (Tab, a click into a control); null for none.
void FocusMovedTo(HWND dialog, HWND control);
// The window system minimised or restored the dialog.
void MinimizedChanged(HWND dialog, bool minimized);
// Sends WM_PAINT; DrawIcon calls come back inside it.
void Paint(HWND dialog);

// Timers. A period has passed: the tick becomes pending unless one already is (ticks never
// pile up); ticks of a stopped timer or a dialog that is ending are dropped.
void QueueTimerTick(HWND dialog, UINT_PTR id);
// Delivers each pending tick as WM_TIMER, in the order they became pending. A backend calls
// it after the input that was already waiting has been handled, so a Stop clicked during a
// long tick takes effect before the next one. Returns whether any tick was delivered.
bool DeliverPendingTicks();
bool HasPendingTicks();

}  // namespace window
