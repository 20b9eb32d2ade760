// Default handling: the dialog manager's for dialogs, the class procedures of the controls.
#include <algorithm>

#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

LRESULT DialogManager(Window& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Backend* backend = CurrentBackend();
  switch (message) {
    case WM_CLOSE:
      return SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case WM_SYSCOMMAND:
      // The low four bits of a system command are the system's own.
      switch (wParam & 0xFFF0) {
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
    case WM_SETICON: {
      const HICON previous = dialog.Icon(wParam);
      dialog.SetIcon(wParam, reinterpret_cast<HICON>(lParam));
      if (backend) backend->IconChanged(dialog);
      return reinterpret_cast<LRESULT>(previous);
    }
    default:
      // WM_PAINT, WM_TIMER, WM_ICONERASEBKGND, WM_QUERYDRAGICON and unrouted commands:
      // nothing visible; the backend paints the dialog itself.
      return 0;
  }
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
      return 0;
  }
}

}  // namespace

LRESULT DefaultProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window.IsDialog()) return DialogManager(window, message, wParam, lParam);
  if (window.Kind() == ControlKind::kProgress) return ProgressBar(window, message, wParam, lParam);
  return 0;
}

}  // namespace window
