// The plain data types of the Windows interfaces that the program is written against.
// On Windows they are the system's own, from <windows.h>. Elsewhere they are ours, with the
// widths of the 32-bit Windows originals, so records such as DCB keep their sizes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HANDLE = void*;
// A UTF-16 code unit, as Windows' WCHAR (there wchar_t, 16 bits wide).
using WCHAR = char16_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
#endif
