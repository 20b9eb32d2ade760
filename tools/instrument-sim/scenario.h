// What the simulated instruments do: per port, how the line behaves, and per address and
// parameter, what the instrument answers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/instrument-sim/frame_codec.h"

namespace sim {

// A stop inside a reply: after the first `afterBytes` bytes are out, the line stays quiet for
// `ms` milliseconds.
struct Pause {
  int afterBytes = 0;
  int ms = 0;
};

enum class ReplyKind {
  kData,    // a normal reply carrying `data`
  kError,   // an error reply (command 0x40) carrying `errorCode`
  kSilent,  // no reply at all
  kRaw,     // `data` sent verbatim, whatever it is
};

struct ReplyRule {
  ReplyKind kind = ReplyKind::kSilent;
  Bytes data;
  std::uint8_t errorCode = 0;
  bool badChecksum = false;
  // Echo other values than the request's, to play a confused or foreign instrument.
  std::optional<std::uint8_t> echoAddress;
  std::optional<std::uint8_t> echoParam;
  std::optional<std::uint8_t> echoElement;
  // Override the port's timing for this reply.
  std::optional<int> delayMs;
  std::optional<Pause> pause;
  // The baud rate the reply leaves at, in place of the port's; the far end reads at 9600.
  std::optional<int> baud;
};

// A link that loses or spoils a share of the replies, the same ones for the same seed.
struct Marginal {
  int percent = 0;  // of the requests to the address whose reply is silent or corrupted
  std::uint32_t seed = 1;
};

// Answers of one address: per parameter, and for any parameter without a rule of its own.
struct Instrument {
  std::map<std::uint8_t, ReplyRule> byParam;
  std::optional<ReplyRule> anyParam;
  std::optional<int> delayMs;  // reaction time of all its replies, in place of the port's (`twin delay`)
  std::optional<Marginal> marginal;
};

// The simulator itself as a second master on the line: it sends read requests for
// `addresses` in turn, one every `intervalMs`, and the port's instruments answer them.
struct ForeignMaster {
  std::vector<std::uint8_t> addresses;
  std::uint8_t param = 0;
  int intervalMs = 0;
};

// A line held at space (A and B swapped, no bias, a broken cable): every reply arrives as a
// receiver reads the inverted line, and a lone zero byte (a break) comes every `breakEveryMs`.
struct SpaceLine {
  int breakEveryMs = 0;  // 0: no breaks of its own, only the garbled replies
};

struct PortSetup {
  int com = 1;         // the port is COM`com` in the printed port map
  std::string device;  // a real serial device; empty: a new pseudo-terminal
  int delayMs = 0;     // reaction time before the first reply byte
  bool paced = true;   // bytes leave at 9600 baud (about 1.04 ms each), or all at once
  std::optional<Pause> pause;
  int noiseBefore = 0;   // random bytes put on the line before each reply
  double noiseRate = 0;  // random bytes a second at random moments, replies or not
  int hangUpAfter = 0;   // the port vanishes on this request (counted from 1); 0: never
  int hangUpBytes = 0;   // reply bytes still sent before it vanishes
  bool echo = false;     // every byte received goes back at once, before any reply (a two-wire line's echo)
  int baud = 9600;       // the instruments' transmit speed; the far end reads at 9600
  std::optional<ForeignMaster> master;
  std::optional<SpaceLine> space;
  std::map<std::uint8_t, Instrument> instruments;
  // A second instrument at an address of `instruments`: both answer every request there.
  std::map<std::uint8_t, Instrument> twins;
};

struct Scenario {
  std::vector<PortSetup> ports;  // in ascending COM order, no number twice
  std::uint32_t seed = 1;        // of the noise bytes and moments
};

}  // namespace sim
