// Comparing program texts (code page 1251 bytes) with expected texts written in UTF-8.
//
//   EXPECT_THAT(link.m_name, Cp1251Eq("ВАРНИСТ ЗРН-101"));
//   EXPECT_THAT(text.Bytes(), Cp1251Eq("ЗРН-7\0\0"sv));   // string_view keeps zero bytes
//
// A mismatch prints both sides readably (UTF-8, zero bytes as \0) with their code page 1251
// bytes in hex.
#pragma once

#include <gmock/gmock.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/text/codepage1251.h"
#include "platform/text/cstring.h"

namespace test_support {

inline std::string Cp1251(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// "text" [hex bytes], the text shown in UTF-8 with zero bytes written \0.
inline std::string DescribeCp1251(std::string_view cp1251) {
  std::string shown;
  std::string hex;
  for (char c : cp1251) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += Cp1251ToUtf8(std::string_view(&c, 1));
    }
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(c));
    hex += hex.empty() ? "" : " ";
    hex += byte;
  }
  return "\"" + shown + "\" [" + hex + "]";
}

inline std::string_view BytesOf(const CString& text) { return text.Bytes(); }
inline std::string_view BytesOf(std::string_view bytes) { return bytes; }

class Cp1251EqMatcher {
 public:
  explicit Cp1251EqMatcher(std::string_view utf8) : expected_(Cp1251(utf8)) {}

  template <typename Text>
  bool MatchAndExplain(const Text& actual, ::testing::MatchResultListener* listener) const {
    const std::string_view bytes = BytesOf(actual);
    *listener << "which is " << DescribeCp1251(bytes);
    return bytes == expected_;
  }
  void DescribeTo(std::ostream* os) const { *os << "equals " << DescribeCp1251(expected_); }
  void DescribeNegationTo(std::ostream* os) const { *os << "differs from " << DescribeCp1251(expected_); }

 private:
  std::string expected_;
};

inline ::testing::PolymorphicMatcher<Cp1251EqMatcher> Cp1251Eq(std::string_view utf8) {
  return ::testing::MakePolymorphicMatcher(Cp1251EqMatcher(utf8));
}

}  // namespace test_support

// GoogleTest prints a CString through this (found by argument-dependent lookup).
inline void PrintTo(const CString& text, std::ostream* os) { *os << test_support::DescribeCp1251(text.Bytes()); }
