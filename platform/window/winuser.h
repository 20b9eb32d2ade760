// The window-side names of the Windows interfaces that the program is written against:
// handle types, message and style constants (Windows values) and the free window calls.
// On Windows they are user32's and comctl32's own. Elsewhere everything here is served by the
// dialog layer of platform/window; no toolkit shows through.
#pragma once

#ifdef _WIN32
#include <windows.h>
// Included after <windows.h>, which it needs.
#include <commctrl.h>
#else
#include <cstdint>

#include "platform/window/window_handle.h"
#include "platform/wintypes.h"

namespace window {
class Window;
struct IconResource;
struct PaintContext;
}  // namespace window

using UINT_PTR = std::uintptr_t;
// A window's name; refused by every call once its window is gone (window_handle.h).
using HWND = window::WindowHandle;
// An icon handle names a loaded icon resource with all its images; the backend picks the size.
using HICON = const window::IconResource*;
using HCURSOR = HICON;
using HDC = window::PaintContext*;
using HMENU = window::MenuHandle;
// The program's own module: resources are found in the tables linked into the executable.
struct ModuleInstance;
using HINSTANCE = const ModuleInstance*;
using HMODULE = HINSTANCE;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using SHORT = std::int16_t;
// Calling conventions mean nothing here; the names keep the program's declarations valid.
#define CALLBACK
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);
// A window's procedure gets every message sent to it; a dialog's procedure is called by the
// dialog class's window procedure (DefDlgProcA) and returns whether it handled the message.
using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// A resource named by number rather than by text.
inline LPCSTR MAKEINTRESOURCEA(WORD number) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(number)); }
inline LPCSTR MAKEINTRESOURCE(WORD number) { return MAKEINTRESOURCEA(number); }
inline LPCWSTR MAKEINTRESOURCEW(WORD number) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(number)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Messages.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

// Progress-bar messages (msctls_progress32).
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// Notification codes and command identifiers.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Virtual keys (GetKeyState).
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;

// System commands (WM_SYSCOMMAND wParam; the low four bits are the system's own).
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Menu flags.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;

// Control styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD PBS_SMOOTH = 0x0001;
inline constexpr DWORD PBS_VERTICAL = 0x0004;

// GetWindowLongPtrA / SetWindowLongPtrA: any window, then dialogs only (DWLP_).
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

// WM_SETICON, GetSystemMetrics, font character sets.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr BYTE DEFAULT_CHARSET = 1;

// The window calls. A null handle, or one whose window is gone (even when a new window has
// taken its place since), makes each fail harmlessly (0 / FALSE / null).
// SendMessageA calls the window's procedure (GWLP_WNDPROC) and returns when it returns.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The handling every window gets by default: text (WM_SETTEXT, WM_GETTEXT: code page 1251 up to
// the first zero byte), WM_SETICON, and the system commands of a dialog.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure of the dialog class: calls the dialog procedure, and when that returns
// FALSE applies the dialog manager's handling (WM_CLOSE becomes IDCANCEL), then DefWindowProcA.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The value stored at `index` (GWLP_, DWLP_ above); 0 for a window that is gone or an index it
// does not have. Setting returns the previous value.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// The wide twins of the procedure calls. On Windows a procedure set with SetWindowLongPtrW makes
// a Unicode window, and the system converts the texts of messages between the two kinds. Here
// every window keeps code page 1251 and its messages carry their texts (WM_SETTEXT, WM_GETTEXT)
// in it whichever call sends them, so these do what their A twins do; texts are converted at
// the text calls (SetWindowTextW, GetWindowTextW, AppendMenuW), where the class library gives
// and takes them.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// Builds dialog `templateName` of `module` (MAKEINTRESOURCEA of its number) and its controls,
// sends WM_INITDIALOG with `initParam` to it (a nonzero result gives the focus to the first
// tab stop) and runs it modally until EndDialog; `owner` is disabled meanwhile. The window is
// destroyed (WM_DESTROY, WM_NCDESTROY) before the call returns EndDialog's result, or -1 when
// the template is missing, no window can be made or the run was broken off without EndDialog.
INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);
// The same dialog for a program that gives its texts in UTF-16 (the calls ending in W below).
INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);
// Ends the dialog's modal run with `result` once the current handler returns; no later input
// (a timer tick, a click) reaches the dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Code page 1251; GetWindowTextA copies up to `maxCount` - 1 bytes and a terminating zero.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int maxCount);
int GetWindowTextLengthA(HWND window);
// The same in UTF-16. The layer's windows keep code page 1251, so a character the code page
// lacks becomes '?' on the way in, as it does on Windows for a window that keeps code page text;
// the lengths count UTF-16 units.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND window);
BOOL IsWindow(HWND window);
// Returns nonzero when the window was disabled before the call.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND GetDlgItem(HWND dialog, int controlId);
// Gives the keyboard focus to a control of a dialog; returns the control that had it.
HWND SetFocus(HWND control);
HWND GetFocus();
// Starts (or restarts) timer `id` of `window`: a WM_TIMER with that id every `elapseMs`.
// Returns `id`, or 0 when there is no window. Ticks never pile up: at most one is pending.
// Ticks always arrive as WM_TIMER; the program passes no callback, and a callback is ignored.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
// Stops the timer and drops its pending tick; FALSE when no such timer runs.
BOOL KillTimer(HWND window, UINT_PTR id);
// The window's own copy of its system menu (`revert` FALSE), or null when it has none.
// `revert` TRUE restores the standard items and returns null, as on Windows.
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// `text` is code page 1251; ignored for a separator.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// Keys reach the layer as finished actions (F1 alone: WM_HELP), never as keys held down, so no
// key is ever down here.
SHORT GetKeyState(int virtualKey);
// Null: the program's own module, where its resources are.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Loads icon resource `name` (MAKEINTRESOURCEA of its number) of the module; null when the
// module has none.
HICON LoadIconA(HINSTANCE module, LPCSTR name);
BOOL IsIconic(HWND window);
int GetSystemMetrics(int index);
BOOL GetClientRect(HWND window, RECT* rect);
// Valid only between BeginPaint and EndPaint of the window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#endif
