// The cases of the frame and identification rules, one table each, read by two kinds of test:
// the rules on plain buffers (frame_rules_test.cpp, identity_rules_test.cpp; these build for
// Windows too) and the link that applies them on a port (frame_test.cpp, identify_test.cpp,
// over the in-memory device).
#pragma once

#include <string_view>
#include <vector>

#include "protocol/instrument_link.h"
#include "tests/support/instrument_frames.h"

namespace rule_cases {

using namespace std::string_view_literals;
using test_support::Bytes;
using test_support::ErrorReply;
using test_support::Frame;
using test_support::ParamReply;

// The address the identity cases ask.
inline constexpr int kAddress = 9;

struct RequestCase {
  const char* name;
  int address, command, param, element;
  Bytes data;
  Bytes expected;  // the frame as written to the line
};

inline std::vector<RequestCase> RequestCases() {
  return {
      {"param 0", 5, 16, 0, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x19}},
      {"param 1", 5, 16, 1, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1A}},
      {"param 2", 5, 16, 2, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x02, 0x00, 0x1B}},
      {"three data bytes",
       5,
       16,
       1,
       0,
       {0x01, 0x02, 0x03},
       {0x00, 0x05, 0x07, 0x00, 0x10, 0x01, 0x00, 0x01, 0x02, 0x03, 0x23}},
      {"sum 0x1FF wraps to 0xFF", 255, 252, 0, 0, {}, {0x00, 0xFF, 0x04, 0x00, 0xFC, 0x00, 0x00, 0xFF}},
      {"only the low 8 bits of each field are sent",
       0x105,
       0x110,
       0x101,
       0x102,
       {},
       {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x02, 0x1C}},
  };
}

// The frame with its checksum made right again after a case changed a byte.
inline Bytes Resummed(Bytes frame) {
  frame.pop_back();
  frame.push_back(test_support::Sum(frame));
  return frame;
}

inline Bytes WithByte(Bytes frame, std::size_t index, BYTE value) {
  frame[index] = value;
  return frame;
}

// A reply as it lands in a zeroed reply buffer, judged against a request for `address`,
// `param` and `element`.
struct ReplyCase {
  const char* name;
  Bytes reply;
  int expected;
  int param = 1;
  int address = 5;
  int element = 0;
};

inline std::vector<ReplyCase> ReplyCases() {
  const Bytes good = ParamReply(5, 1, "AB");
  return {
      {"normal reply", good, LINK_OK},
      {"error reply gives its code", {0x00, 0x05, 0x05, 0x00, 0x40, 0x01, 0x00, 0x03, 0x4E}, 3},
      {"error code 255", ErrorReply(5, 1, 255), 255},
      {"error code 0 reads as OK", ErrorReply(5, 1, 0), LINK_OK},
      {"any other command byte is a normal reply", Frame(5, 0x22, 1, 0, "x"), LINK_OK},
      {"silence", {}, LINK_NO_REPLY},
      {"zero length field beats start byte and checksum",
       {0x07, 0x09, 0x00, 0x00, 0x40, 0x01, 0x00, 0x03, 0xFF},
       LINK_NO_REPLY},
      {"bad checksum", WithByte(good, good.size() - 1, 0x00), LINK_BAD_FRAME},
      {"error reply with bad checksum is no error code",
       {0x00, 0x05, 0x05, 0x00, 0x40, 0x01, 0x00, 0x03, 0x4F},
       LINK_BAD_FRAME},
      {"bad start byte", Resummed(WithByte(good, 0, 0x01)), LINK_BAD_FRAME},
      {"another address", ParamReply(6, 1, "AB"), LINK_BAD_FRAME},
      {"another param", ParamReply(5, 2, "AB"), LINK_BAD_FRAME},
      {"another element", Frame(5, 16, 1, 1, "AB"), LINK_BAD_FRAME},
      {"bad checksum and another address", WithByte(ParamReply(6, 1, "AB"), 9, 0x00), LINK_BAD_FRAME},
      {"error reply from another address", ErrorReply(6, 1, 3), LINK_BAD_FRAME},
      {"error reply to another param", ErrorReply(5, 2, 3), LINK_BAD_FRAME},
      {"request address above 255 is never matched", good, LINK_BAD_FRAME, 1, 0x105},
      {"request param above 255 is never matched", good, LINK_BAD_FRAME, 0x101},
      {"request element above 255 is never matched", good, LINK_BAD_FRAME, 1, 5, 0x100},
      {"negative request address is never matched", good, LINK_BAD_FRAME, 1, 5 - 256},
      {"bytes after the frame play no part", test_support::Concat(good, {0x01, 0x02, 0x03}), LINK_OK},
      // 14 declared, 10 arrived: bytes 10..13 read as the zeros the exchange left there.
      {"short reply judged on the buffer", {0x00, 0x05, 0x0A, 0x00, 0x10, 0x01, 0x00, 'J', 'J', 'L'}, LINK_OK},
      {"short reply whose missing checksum is wrong",
       {0x00, 0x05, 0x0A, 0x00, 0x10, 0x01, 0x00, 'J', 'J', 'K'},
       LINK_BAD_FRAME},
      // Length 5: checksum in byte 4; param and element come from the cleared buffer.
      {"reply shorter than its header", {0x00, 0x05, 0x01, 0x00, 0x06}, LINK_OK, 0},
      // Declares the whole 1024-byte buffer; bytes 8..1023 are zero, so the sum is 0.
      {"length field 1020 fills the buffer exactly", {0x00, 0x05, 0xFC, 0x03, 0x10, 0x01, 0x00, 0xEB}, LINK_OK},
      {"length field 1021 exceeds the buffer", {0x00, 0x05, 0xFD, 0x03, 0x10, 0x01, 0x00, 0xEA}, LINK_BAD_FRAME},
      {"length field 65535", {0x00, 0x05, 0xFF, 0xFF, 0x10, 0x01, 0x00}, LINK_BAD_FRAME},
  };
}

// The instrument at kAddress answers `param` with `data` and every other param with "-";
// `expected` is the text of `param` (0 name, 1 date, 2 maker), in UTF-8.
struct IdentityTextCase {
  const char* name;
  int param;
  std::string_view data;
  std::string_view expected;
};

inline std::vector<IdentityTextCase> IdentityTextCases() {
  return {
      {"first model code", 0, "ZRN101", "ВАРНИСТ ЗРН-101"},
      {"second model code", 0, "PVT205", "ВАРНИСТ ПВТ-205"},
      {"bytes after the model number are dropped", 0, "ZRN101-A", "ВАРНИСТ ЗРН-101"},
      {"zero bytes after a model code are kept", 0, "ZRN7\0\0"sv, "ВАРНИСТ ЗРН-7\0\0"sv},
      {"no model code", 0, "ZRX101", "ZRX101"},
      {"model codes are case-sensitive", 0, "zrn101", "zrn101"},
      {"zero bytes are skipped", 0, "TEST\0\0\x31"sv, "TEST1"},
      {"code page 1251 bytes pass unchanged", 0, "\xC8\xC7\xCC-3", "ИЗМ-3"},
      {"no data bytes", 0, "", ""},
      {"six digits get dots", 1, "150304", "15.03.04"},
      {"eight bytes are not six digits", 1, "15.03.04", "15.03.04"},
      {"seven digits", 1, "1503041", "1503041"},
      {"zero byte among six", 1, "15030\0"sv, "15030"},
      {"blank among six", 1, "15 304", "15 304"},
      {"0 and 9 are digits", 1, "091909", "09.19.09"},
      {"slash, the byte before 0, is no digit", 1, "15030/", "15030/"},
      {"colon, the byte after 9, is no digit", 1, ":50304", ":50304"},
      {"maker code", 2, "VELTRA", "НПП \"ВЕЛТРА\""},
      {"maker code followed by more", 2, "VELTRA2", "НПП \"ВЕЛТРА\""},
      {"other maker", 2, "PLANT1", "PLANT1"},
      {"maker code cut short", 2, "VELTR", "VELTR"},
  };
}

// The replies, one per request in order, and what identification makes of them. "old" marks a
// text that identification did not touch (the texts start as "old").
struct OutcomeCase {
  const char* name;
  std::vector<Bytes> replies;
  int result;
  std::string_view expectedName, expectedDate, expectedMaker;
  int requests;
};

inline std::vector<OutcomeCase> OutcomeCases() {
  const Bytes name = ParamReply(kAddress, 0, "PVT205");
  const Bytes date = ParamReply(kAddress, 1, "150304");
  const Bytes maker = ParamReply(kAddress, 2, "VELTRA");
  return {
      {"silence at the address", {{}}, LINK_NO_REPLY, "old", "old", "old", 1},
      {"name request reports an error", {ErrorReply(kAddress, 0, 3)}, 3, "old", "old", "old", 1},
      {"name reply is a bad frame", {ParamReply(kAddress + 1, 0, "PVT205")}, LINK_BAD_FRAME, "old", "old", "old", 1},
      {"date request fails", {name, {}}, LINK_OK, "ВАРНИСТ ПВТ-205", "", "old", 2},
      {"maker request reports an error",
       {name, date, ErrorReply(kAddress, 2, 4)},
       LINK_OK,
       "ВАРНИСТ ПВТ-205",
       "15.03.04",
       "",
       3},
      {"all three read", {name, date, maker}, LINK_OK, "ВАРНИСТ ПВТ-205", "15.03.04", "НПП \"ВЕЛТРА\"", 3},
  };
}

}  // namespace rule_cases
