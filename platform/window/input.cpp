// Input from the backend, turned into the messages a dialog receives.
#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

// The dialog `handle` names, or null when it names none (a control, or a window that is gone).
Window* DialogOf(HWND handle) {
  Window* window = WindowOf(handle);
  return window && window->IsDialog() ? window : nullptr;
}

// Keys, clicks and system commands reach only a live dialog that is enabled and not ending.
Window* InputTarget(HWND handle) {
  Window* dialog = DialogOf(handle);
  return dialog && dialog->IsEnabled() && !dialog->IsEnding() ? dialog : nullptr;
}

bool WantsEnter(const Window* control) {
  return control && control->Kind() == ControlKind::kEdit &&
         (control->Style() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
}

// As on Windows, lParam carries the button's handle.
void SendClicked(const Window& dialog, const Window& button) {
  SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.Id()), BN_CLICKED),
               static_cast<LPARAM>(button.Handle().Value()));
}

}  // namespace

void ClickButton(HWND handle, int controlId) {
  Window* dialog = InputTarget(handle);
  if (!dialog) return;
  Window* button = dialog->FindControl(controlId);
  if (!button || !button->IsPushButton() || !button->IsEnabled()) return;
  MoveFocus(*dialog, button);
  SendClicked(*dialog, *button);
}

Window* EnterTarget(const Window& dialog) {
  Window* focus = dialog.Focus();
  if (WantsEnter(focus)) return nullptr;
  Window* button = focus && focus->IsPushButton() ? focus : dialog.DefaultButton();
  return button && button->IsEnabled() ? button : nullptr;
}

void PressEnter(HWND handle) {
  const Window* dialog = InputTarget(handle);
  if (!dialog) return;
  if (const Window* button = EnterTarget(*dialog)) SendClicked(*dialog, *button);
}

void PressEscape(HWND dialog) {
  if (!InputTarget(dialog)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void PressHelpKey(HWND dialog) {
  if (!InputTarget(dialog)) return;
  // The layer keeps no help contexts, so no HELPINFO comes with it.
  SendMessageA(dialog, WM_HELP, 0, 0);
}

void ChooseSystemCommand(HWND dialog, UINT command) {
  if (!InputTarget(dialog)) return;
  SendMessageA(dialog, WM_SYSCOMMAND, command, 0);
}

void FocusMovedTo(HWND dialogHandle, HWND controlHandle) {
  Window* dialog = DialogOf(dialogHandle);
  if (!dialog) return;
  // A control that is gone cannot take the focus; the null handle means no control has it.
  Window* control = WindowOf(controlHandle);
  if (controlHandle && (!control || control->Parent() != dialog || !control->IsEnabled())) return;
  dialog->SetFocusControl(control);
}

void MinimizedChanged(HWND handle, bool minimized) {
  if (Window* dialog = DialogOf(handle)) dialog->SetMinimized(minimized);
}

void Paint(HWND dialog) {
  if (DialogOf(dialog)) SendMessageA(dialog, WM_PAINT, 0, 0);
}

}  // namespace window

SHORT GetKeyState(int) { return 0; }
