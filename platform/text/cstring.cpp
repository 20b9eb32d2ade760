/*
 * Holds code page 1251 bytes in a std::string. A null pointer reads as empty text, and LoadString
 * converts the UTF-8 string-table entry on load.
 */
#include "platform/text/cstring.h"

#include <charconv>

#include "platform/text/codepage1251.h"
#include "platform/text/string_table.h"

CString::CString(const char* text) : m_bytes(text ? text : "") {}

CString& CString::operator=(const char* text) {
  m_bytes.assign(text ? text : "");
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) m_bytes.append(text);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  m_bytes.append(text.m_bytes);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_bytes.push_back(ch);
  return *this;
}

BOOL CString::LoadString(UINT id) {
  m_bytes.clear();
  for (const StringResource& entry : ProgramStringTable()) {
    if (entry.id == id) {
      m_bytes = Utf8ToCp1251(entry.utf8);
      return TRUE;
    }
  }
  return FALSE;
}

DecimalText ToDecimal(int value) {
  DecimalText text{};
  // The last byte is kept free for the terminator: twelve bytes hold INT_MIN's eleven characters
  // and the zero.
  auto result = std::to_chars(text.digits, text.digits + sizeof text.digits - 1, value);
  *result.ptr = '\0';
  return text;
}
