// Text between the Windows API's UTF-16 and the program's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace scan {

// `wide` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace scan
