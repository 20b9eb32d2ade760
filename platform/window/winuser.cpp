// The free window calls over the layer's state.
#include "platform/window/winuser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/backend.h"
#include "platform/window/layer.h"

// An empty type whose one static instance lends its address as the program's module handle.
struct ModuleInstance {};

namespace window {
namespace {

// Raw pointers, not handles, so a dialog must be popped before it is destroyed.
std::vector<Window*>& ActiveDialogs() {
  static std::vector<Window*> dialogs;
  return dialogs;
}

// All three are needed at once: WS_TABSTOP, WS_VISIBLE and the enabled state. The style comes from
// the template, so only enabling changes the answer.
bool IsTabStop(const Window& control) {
  return (control.Style() & WS_TABSTOP) && (control.Style() & WS_VISIBLE) && control.IsEnabled();
}

}  // namespace

void PushActiveDialog(Window& dialog) { ActiveDialogs().push_back(&dialog); }

// Removes every entry for this dialog, wherever it sits, not only the top one.
void PopActiveDialog(Window& dialog) { std::erase(ActiveDialogs(), &dialog); }

// Null while no modal loop runs.
Window* ActiveDialog() { return ActiveDialogs().empty() ? nullptr : ActiveDialogs().back(); }

// The backend hears of the change only after the state holds the new text.
void SetWindowTextBytes(Window& window, std::string_view text) {
  window.SetText(text);
  if (Backend* backend = CurrentBackend()) backend->TextChanged(window);
}

// An unchanged focus makes no backend call.
void MoveFocus(Window& dialog, Window* control) {
  if (dialog.Focus() == control) return;
  dialog.SetFocusControl(control);
  if (Backend* backend = CurrentBackend()) backend->FocusChanged(dialog);
}

Window* FirstTabStop(const Window& dialog) {
  for (const auto& control : dialog.Controls()) {
    if (IsTabStop(*control)) return control.get();
  }
  return nullptr;
}

// Cycles from the focused control in `direction` and wraps round, visiting each control at most
// once. With no focus, direction 1 starts at the first control and -1 at the last. The double
// modulo keeps negatives in range: (-1 % 4 + 4) % 4 = 3. Example: with 4 controls, focus at 3 and
// direction 1, it tries 0, then 1. The focused control comes back when it is the only tab stop,
// and null comes back with no controls.
Window* NextTabStop(const Window& dialog, int direction) {
  const auto& controls = dialog.Controls();
  const int count = static_cast<int>(controls.size());
  int index = direction < 0 ? count : -1;
  for (int i = 0; i < count; ++i) {
    if (controls[static_cast<std::size_t>(i)].get() == dialog.Focus()) index = i;
  }
  for (int step = 0; step < count; ++step) {
    index = ((index + direction) % count + count) % count;
    Window& control = *controls[static_cast<std::size_t>(index)];
    if (IsTabStop(control)) return &control;
  }
  return nullptr;
}

}  // namespace window

// A null or gone handle gives 0 and calls nothing. Otherwise the message goes to whatever
// procedure GWLP_WNDPROC holds now.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  const window::Window* window = window::WindowOf(handle);
  return window ? CallWindowProcA(window->Procedure(), handle, message, wParam, lParam) : 0;
}

// The handle is checked again, so no procedure runs for a window that no longer exists. A null
// procedure gives 0.
LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure && window::WindowOf(handle) ? procedure(handle, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
  const window::Window* window = window::WindowOf(handle);
  return window ? window->Long(index) : 0;
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  window::Window* window = window::WindowOf(handle);
  return window ? window->SetLong(index, value) : 0;
}

// Goes through WM_SETTEXT, so a procedure the program installed sees the text. The result is
// whatever that procedure returns.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  return static_cast<BOOL>(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

// maxCount includes the terminating zero.
int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
  if (maxCount <= 0) return 0;
  return static_cast<int>(
      SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL IsWindow(HWND handle) { return window::WindowOf(handle) ? TRUE : FALSE; }

// Returns whether the window was disabled before the call. An unchanged state returns early with
// no backend call and no change of focus.
BOOL EnableWindow(HWND handle, BOOL enable) {
  window::Window* window = window::WindowOf(handle);
  if (!window) return FALSE;
  const BOOL wasDisabled = window->IsEnabled() ? FALSE : TRUE;
  if (window->IsEnabled() == (enable != FALSE)) return wasDisabled;
  window->SetEnabled(enable != FALSE);
  if (window::Backend* backend = window::CurrentBackend()) backend->EnabledChanged(*window);
  // A disabled control cannot keep the focus, and none other takes it over.
  window::Window* dialog = window->Parent();
  if (!enable && dialog && dialog->Focus() == window) window::MoveFocus(*dialog, nullptr);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
  const window::Window* window = window::WindowOf(handle);
  return window && window->IsEnabled() ? TRUE : FALSE;
}

// Null when the dialog or the id is unknown. A control handle finds nothing, since a control has
// no controls.
HWND GetDlgItem(HWND dialog, int controlId) {
  const window::Window* window = window::WindowOf(dialog);
  return window ? window::HandleOf(window->FindControl(controlId)) : nullptr;
}

// Only an enabled control with a parent can take the focus, so a dialog handle is refused. Returns
// that dialog's previous focus, which may be null.
HWND SetFocus(HWND handle) {
  window::Window* control = window::WindowOf(handle);
  if (!control || !control->Parent() || !control->IsEnabled()) return nullptr;
  window::Window& dialog = *control->Parent();
  const HWND previous = window::HandleOf(dialog.Focus());
  window::MoveFocus(dialog, control);
  return previous;
}

// Only the innermost running dialog is read; the focus in an outer dialog is not reported.
HWND GetFocus() {
  const window::Window* dialog = window::ActiveDialog();
  return dialog ? window::HandleOf(dialog->Focus()) : nullptr;
}

// With revert FALSE, the menu is named by the dialog's handle. With TRUE, the items are rebuilt
// from the style, dropping the program's edits, and null comes back.
HMENU GetSystemMenu(HWND handle, BOOL revert) {
  window::Window* window = window::WindowOf(handle);
  if (!window || !window->Menu()) return nullptr;
  if (!revert) return HMENU(handle);
  window->Menu()->items = window::StandardSystemMenuItems(window->Style());
  if (window::Backend* backend = window::CurrentBackend()) backend->SystemMenuChanged(*window);
  return nullptr;
}

// MF_BYPOSITION counts separators as positions. By command, separators are skipped and the first
// item with the id goes. Example: with Restore, Move, separator, Close, position 2 removes the
// separator, while command 0 removes nothing.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  window::Window* owner = window::WindowOf(menu.Owner());
  if (!owner || !owner->Menu()) return FALSE;
  auto& items = owner->Menu()->items;
  auto found = items.end();
  if (flags & MF_BYPOSITION) {
    if (item < items.size()) found = items.begin() + item;
  } else {
    found = std::find_if(items.begin(), items.end(), [&](const window::MenuItem& entry) {
      return !(entry.flags & MF_SEPARATOR) && entry.id == item;
    });
  }
  if (found == items.end()) return FALSE;
  items.erase(found);
  if (window::Backend* backend = window::CurrentBackend()) backend->SystemMenuChanged(*owner);
  return TRUE;
}

// A separator's id and text are dropped, and a null text becomes empty. The text is stored without
// code page conversion.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
  window::Window* owner = window::WindowOf(menu.Owner());
  if (!owner || !owner->Menu()) return FALSE;
  const bool separator = (flags & MF_SEPARATOR) != 0;
  owner->Menu()->items.push_back({flags, separator ? 0 : id, separator || !text ? std::string() : std::string(text)});
  if (window::Backend* backend = window::CurrentBackend()) backend->SystemMenuChanged(*owner);
  return TRUE;
}

// Only the null name, meaning the program itself, has a handle; any name gives null.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
  static const ModuleInstance program;
  return moduleName ? nullptr : &program;
}

// Only integer ids in the program's own module are accepted; the id is the low word of the name
// pointer.
HICON LoadIconA(HINSTANCE module, LPCSTR name) {
  if (!module || module != GetModuleHandleA(nullptr) || !IS_INTRESOURCE(name)) return nullptr;
  return window::FindIconResource(LOWORD(reinterpret_cast<std::uintptr_t>(name)));
}

BOOL IsIconic(HWND handle) {
  const window::Window* window = window::WindowOf(handle);
  return window && window->IsMinimized() ? TRUE : FALSE;
}

// 0 when no backend is set.
int GetSystemMetrics(int index) {
  const window::Backend* backend = window::CurrentBackend();
  return backend ? backend->SystemMetric(index) : 0;
}

// Only dialogs have a client rectangle here.
BOOL GetClientRect(HWND handle, RECT* rect) {
  const window::Backend* backend = window::CurrentBackend();
  const window::Window* window = window::WindowOf(handle);
  if (!rect || !backend || !window || !window->IsDialog()) return FALSE;
  *rect = backend->ClientRect(*window);
  return TRUE;
}

// The struct is zeroed before the handle is checked, so a failed call leaves it empty. The context
// allocated here is freed by EndPaint. rcPaint is the whole client rectangle of a dialog and stays
// all zero for a control.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = {};
  if (!window::WindowOf(window)) return nullptr;
  paint->hdc = new window::PaintContext{window};
  GetClientRect(window, &paint->rcPaint);
  return paint->hdc;
}

// The window argument is ignored, and the context is freed through the struct.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  delete paint->hdc;
  return TRUE;
}

// The context only carries its window's handle, looked up again here, so a window destroyed since
// BeginPaint draws nothing.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  window::Backend* backend = window::CurrentBackend();
  window::Window* window = dc ? window::WindowOf(dc->window) : nullptr;
  if (!window || !icon || !backend) return FALSE;
  backend->DrawIcon(*window, x, y, icon);
  return TRUE;
}
