// Frames of the instrument protocol as an instrument sends them, for scripting fake devices:
// 00, address, length (data + 4, low byte first), command, param, element, data, checksum.
#pragma once

#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace test_support {

using Bytes = std::vector<BYTE>;

inline constexpr int kReadParam = 16;
inline constexpr int kErrorReply = 0x40;

inline BYTE Sum(const Bytes& bytes) {
  unsigned sum = 0;
  for (BYTE b : bytes) sum += b;
  return static_cast<BYTE>(sum);
}

inline Bytes Frame(int address, int command, int param, int element, std::string_view data) {
  const auto length = static_cast<unsigned>(data.size() + 4);
  Bytes frame;
  frame.reserve(data.size() + 8);
  for (unsigned header :
       {0u, static_cast<unsigned>(address), length & 0xFF, length >> 8, static_cast<unsigned>(command),
        static_cast<unsigned>(param), static_cast<unsigned>(element)}) {
    frame.push_back(static_cast<BYTE>(header));
  }
  for (char c : data) frame.push_back(static_cast<BYTE>(c));
  frame.push_back(Sum(frame));
  return frame;
}

// A normal reply to a read-parameter request (element 0) carrying `data`.
inline Bytes ParamReply(int address, int param, std::string_view data) {
  return Frame(address, kReadParam, param, 0, data);
}

// An error reply (element 0) carrying the instrument's error code.
inline Bytes ErrorReply(int address, int param, BYTE code) {
  const char data[1] = {static_cast<char>(code)};
  return Frame(address, kErrorReply, param, 0, std::string_view(data, 1));
}

inline Bytes Concat(Bytes first, const Bytes& second) {
  for (BYTE b : second) first.push_back(b);
  return first;
}

}  // namespace test_support
