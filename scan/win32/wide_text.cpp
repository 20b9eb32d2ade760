/*
 * Converts UTF-16 to UTF-8 with two WideCharToMultiByte calls: the first, given no buffer,
 * measures the bytes needed, and the second fills a string of exactly that size.
 */
#include "scan/win32/wide_text.h"

#include <windows.h>

namespace scan {

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace scan
