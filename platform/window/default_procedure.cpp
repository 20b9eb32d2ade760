// The default window procedures: DefWindowProcA for every window, DefDlgProcA for the dialog
// class (the dialog procedure first, then the dialog manager), and the progress bar class.
#include <algorithm>
#include <string_view>

#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

LRESULT SystemCommand(Window& dialog, WPARAM command) {
  Backend* backend = CurrentBackend();
  // The low four bits of a system command are the system's own.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      return SendMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
      if (backend && dialog.IsSystemCommandAvailable(SC_MINIMIZE)) backend->Minimize(dialog);
      return 0;
    case SC_RESTORE:
      if (backend && dialog.IsSystemCommandAvailable(SC_RESTORE)) backend->Restore(dialog);
      return 0;
    case SC_MOVE:
      if (backend) backend->BeginMove(dialog);
      return 0;
    default:
      return 0;
  }
}

LRESULT SetIcon(Window& window, WPARAM which, HICON icon) {
  const HICON previous = window.Icon(which);
  window.SetIcon(which, icon);
  if (Backend* backend = CurrentBackend(); backend && window.IsDialog()) backend->IconChanged(window);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT CopyText(const Window& window, WPARAM maxCount, char* buffer) {
  if (!buffer || maxCount == 0) return 0;
  const std::string_view text = window.Text();
  const std::size_t count = std::min<std::size_t>(text.size(), maxCount - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

void NotifyProgress(Window& control) {
  if (Backend* backend = CurrentBackend()) backend->ProgressChanged(control);
}

int Clamp(const ProgressState& state, int pos) { return std::clamp(pos, state.low, std::max(state.low, state.high)); }

LRESULT ProgressBar(Window& control, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressState& state = control.MutableProgress();
  const ProgressState previous = state;
  switch (message) {
    case PBM_SETRANGE:
      // Both ends are 16-bit words: the minimum low, the maximum high.
      state.low = LOWORD(static_cast<std::uintptr_t>(lParam));
      state.high = HIWORD(static_cast<std::uintptr_t>(lParam));
      state.pos = Clamp(state, state.pos);
      NotifyProgress(control);
      return MAKELPARAM(static_cast<WORD>(previous.low), static_cast<WORD>(previous.high));
    case PBM_SETPOS:
      state.pos = Clamp(state, static_cast<int>(wParam));
      NotifyProgress(control);
      return previous.pos;
    case PBM_SETSTEP:
      state.step = static_cast<int>(wParam);
      return previous.step;
    case PBM_STEPIT: {
      int pos = state.pos + state.step;
      // Past the maximum the bar starts over from the minimum, as the common control does.
      if (pos > state.high)
        pos = state.high > state.low ? state.low + (pos - state.low) % (state.high - state.low) : state.low;
      state.pos = std::max(pos, state.low);
      NotifyProgress(control);
      return previous.pos;
    }
    case PBM_GETPOS:
      return state.pos;
    default:
      return DefWindowProcA(control.Handle(), message, wParam, lParam);
  }
}

LRESULT CALLBACK ProgressBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* control = WindowOf(handle);
  return control ? ProgressBar(*control, message, wParam, lParam) : 0;
}

}  // namespace

WNDPROC ControlClassProcedure(ControlKind kind) {
  return kind == ControlKind::kProgress ? ProgressBarProcedure : DefWindowProcA;
}

}  // namespace window

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  window::Window* window = window::WindowOf(handle);
  if (!window) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      window::SetWindowTextBytes(*window, text ? text : "");
      return TRUE;
    }
    case WM_GETTEXT:
      return window::CopyText(*window, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->Text().size());
    case WM_SETICON:
      return window::SetIcon(*window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_SYSCOMMAND:
      return window->IsDialog() ? window::SystemCommand(*window, wParam) : 0;
    default:
      // WM_PAINT, WM_TIMER, WM_ICONERASEBKGND, WM_QUERYDRAGICON, WM_HELP and unrouted commands:
      // nothing visible; the backend paints the dialog itself.
      return 0;
  }
}

LRESULT DefDlgProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  window::Window* dialog = window::WindowOf(handle);
  if (!dialog || !dialog->IsDialog()) return 0;
  if (DLGPROC procedure = dialog->DialogProcedure()) {
    dialog->SetLong(DWLP_MSGRESULT, 0);
    if (const INT_PTR handled = procedure(handle, message, wParam, lParam)) {
      // These messages return the dialog procedure's own result; the others what it stored.
      if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return handled;
      // The procedure may have ended the dialog's window by now.
      return GetWindowLongPtrA(handle, DWLP_MSGRESULT);
    }
  }
  if (message == WM_CLOSE) return SendMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return DefWindowProcA(handle, message, wParam, lParam);
}
