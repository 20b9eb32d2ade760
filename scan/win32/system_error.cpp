/*
 * Turns a Windows error code into short UTF-8 text for messages, and picks out the codes that a
 * read or write returns once the device has gone.
 */
#include "scan/win32/system_error.h"

#include <string_view>

#include "scan/win32/wide_text.h"

namespace scan {

std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view words(text, length);
  // Line ends and spaces are trimmed first, so that the system's closing full stop is last when it
  // is checked next.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) {
    words.remove_suffix(1);
  }
  if (!words.empty() && words.back() == L'.') words.remove_suffix(1);
  std::string utf8 = Utf8FromWide(words);
  LocalFree(text);
  // A failed FormatMessageW gives length 0, so the text is empty and error 1234 comes out as
  // "error 1234".
  return utf8.empty() ? "error " + std::to_string(error) : utf8;
}

bool MeansDeviceGone(DWORD error) {
  switch (error) {
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_ACCESS_DENIED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_OPERATION_ABORTED:
      return true;
    default:
      return false;
  }
}

}  // namespace scan
