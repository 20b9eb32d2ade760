// Input from the backend, turned into the messages a dialog receives.
#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

// Keys, clicks and system commands reach only a live dialog that is enabled and not ending.
bool TakesInput(HWND dialog) {
  return IsLiveWindow(dialog) && dialog->IsDialog() && dialog->IsEnabled() && !dialog->IsEnding();
}

bool IsPushButton(const Window* control) {
  return control && (control->Kind() == ControlKind::kPushButton || control->Kind() == ControlKind::kDefaultPushButton);
}

bool WantsEnter(const Window* control) {
  return control && control->Kind() == ControlKind::kEdit &&
         (control->Style() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
}

void SendClicked(Window& dialog, Window& button) {
  SendMessageA(&dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.Id()), BN_CLICKED),
               reinterpret_cast<LPARAM>(&button));
}

}  // namespace

void ClickButton(HWND dialog, int controlId) {
  if (!TakesInput(dialog)) return;
  Window* button = dialog->FindControl(controlId);
  if (!IsPushButton(button) || !button->IsEnabled()) return;
  MoveFocus(*dialog, button);
  SendClicked(*dialog, *button);
}

void PressEnter(HWND dialog) {
  if (!TakesInput(dialog)) return;
  Window* focus = dialog->Focus();
  if (WantsEnter(focus)) return;
  Window* button = IsPushButton(focus) ? focus : dialog->DefaultButton();
  if (!button || !button->IsEnabled()) return;
  SendClicked(*dialog, *button);
}

void PressEscape(HWND dialog) {
  if (!TakesInput(dialog)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void PressHelpKey(HWND dialog) {
  if (!TakesInput(dialog)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0), 0);
}

void ChooseSystemCommand(HWND dialog, UINT command) {
  if (!TakesInput(dialog)) return;
  SendMessageA(dialog, WM_SYSCOMMAND, command, 0);
}

void FocusMovedTo(HWND dialog, HWND control) {
  if (!IsLiveWindow(dialog) || !dialog->IsDialog()) return;
  if (control && (control->Parent() != dialog || !control->IsEnabled())) return;
  dialog->SetFocusControl(control);
}

void MinimizedChanged(HWND dialog, bool minimized) {
  if (IsLiveWindow(dialog) && dialog->IsDialog()) dialog->SetMinimized(minimized);
}

void Paint(HWND dialog) {
  if (IsLiveWindow(dialog) && dialog->IsDialog()) SendMessageA(dialog, WM_PAINT, 0, 0);
}

}  // namespace window
