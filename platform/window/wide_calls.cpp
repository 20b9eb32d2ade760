// The UTF-16 calls. The layer's windows keep their texts in code page 1251, so the text calls
// convert at the call; the procedure calls pass messages on as their code page twins do.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text/codepage1251.h"
#include "platform/window/winuser.h"

namespace {

std::string Cp1251Of(LPCWSTR text) { return text ? Utf16ToCp1251(std::basic_string_view<WCHAR>(text)) : std::string(); }

std::string WindowBytes(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
  bytes.resize(static_cast<std::size_t>(GetWindowTextA(window, bytes.data(), length + 1)));
  return bytes;
}

}  // namespace

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
  // Templates are found by number only, and a number reads the same in either call.
  return DialogBoxParamA(module, reinterpret_cast<LPCSTR>(templateName), owner, procedure, initParam);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) { return SetWindowTextA(window, Cp1251Of(text).c_str()); }

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  const std::u16string wide = Cp1251ToUtf16(WindowBytes(window));
  const std::size_t count = std::min(wide.size(), static_cast<std::size_t>(maxCount - 1));
  for (std::size_t i = 0; i < count; ++i) text[i] = wide[i];
  text[count] = 0;
  return static_cast<int>(count);
}

// Every code page 1251 byte is one UTF-16 unit.
int GetWindowTextLengthW(HWND window) { return GetWindowTextLengthA(window); }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return AppendMenuA(menu, flags, id, text ? Cp1251Of(text).c_str() : nullptr);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(procedure, window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) { return SetWindowLongPtrA(window, index, value); }
