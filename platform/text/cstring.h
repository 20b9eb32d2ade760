// CString: the program's growable 8-bit text, in code page 1251.
// Zero bytes are ordinary characters: appending one makes the text one longer.
#pragma once

#include <string>
#include <string_view>

#include "platform/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: implicit, as the class library's string class allows

  CString& operator=(const char* text);
  CString& operator+=(const char* text);
  CString& operator+=(const CString& text);
  // Appends one character; a zero byte is appended too.
  CString& operator+=(char ch);

  // Replaces the content with string-table entry `id` in code page 1251, however long it is.
  // An entry that does not exist leaves the text empty and returns FALSE.
  BOOL LoadString(UINT id);

  int GetLength() const { return static_cast<int>(m_bytes.size()); }
  bool IsEmpty() const { return m_bytes.empty(); }
  // The bytes, zero bytes included; not zero-terminated for the caller's purposes.
  std::string_view Bytes() const { return m_bytes; }

  friend bool operator==(const CString& a, const CString& b) { return a.m_bytes == b.m_bytes; }

 private:
  std::string m_bytes;
};

// An int written in radix 10 without leading zeros, ready to append to a CString.
struct DecimalText {
  char digits[12];
};
DecimalText ToDecimal(int value);
