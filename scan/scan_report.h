// What a scan found, port by port: the data every output format is written from. The texts of
// instruments and errors are code page 1251 bytes as the instruments sent them and the string
// table holds them; the output formats convert them. Device paths and reasons are the
// system's own text (UTF-8) and pass unconverted.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/usb_facts.h"
#include "scan/change.h"
#include "scan/finding.h"

namespace scan {

enum class PortStatus {
  kSearched,  // every address asked (some may have failed on their own)
  kAbsent,    // no such device
  kBusy,      // another program holds it
  kDenied,    // no permission to open it
  kError,     // any other failure to open or use it
  kLost,      // vanished during the scan
  kStopped,   // the scan was interrupted before the port was done
  kInUse,     // another master was heard on its line, and the scan sent nothing more there
};

// "searched", "absent", "busy", "denied", "error", "lost", "stopped", "in-use".
const char* StatusName(PortStatus status);

// The median and 95th percentile of a link's times, in milliseconds (nearest rank: the values
// at positions ceil(n/2) and ceil(0.95 n) of n in ascending order).
struct TimeSpread {
  long long median = 0;
  long long p95 = 0;
};

// How the link to one instrument did when its name was asked --quality times more. Every ask
// ends one way: a sound reply (answered, its error replies included), a frame that failed its
// checksum or fields or bytes that formed none (badFrames), or nothing within the read (silent).
// Times run from the moment the request was handed to the driver, so they include the
// request's own time on the line; they are of the sound replies alone, absent when none came.
struct LinkQuality {
  int asked = 0;
  int answered = 0;
  int badFrames = 0;
  int silent = 0;
  std::optional<TimeSpread> firstByteMs = std::nullopt;  // to the reply's first byte
  std::optional<TimeSpread> replyEndMs = std::nullopt;   // to its last byte

  // answered / asked in whole percent, rounded down (100 when nothing was asked).
  int Percent() const { return asked == 0 ? 100 : answered * 100 / asked; }
};

struct FoundInstrument {
  int address = 0;
  std::string name;  // code page 1251, as identification made it
  std::string date;
  std::string maker;
  std::optional<LinkQuality> quality = std::nullopt;  // with --quality only
};

// An address that answered with an error reply or a frame that failed validation.
struct AddressError {
  int address = 0;
  int result = 0;    // the result code (1..255 an instrument's error code, LINK_BAD_FRAME, ...)
  std::string text;  // code page 1251: the window's log text for that code
};

struct PortReport {
  std::optional<int> com;                  // n of COMn when the system's port list names this device
  std::string device;                      // the device path as opened
  std::optional<std::string> byId;         // Linux: its /dev/serial/by-id/ name, when one links to it
  std::optional<std::string> byPath;       // Linux: its /dev/serial/by-path/ name, when one links to it
  std::optional<std::string> description;  // Windows: the device's friendly name, when it has one
  std::optional<serial::UsbFacts> usb;     // Linux: the USB adapter behind the device, when it is one
  PortStatus status = PortStatus::kSearched;
  std::string reason;                        // every status but kSearched: the explanation printed on stderr
  std::vector<std::string> warnings;         // for stderr, before the reason, whatever the status: what
                                             // the results alone do not say
  std::vector<FoundInstrument> instruments;  // in address order
  std::vector<AddressError> errors;          // in address order
  std::vector<int> lateAnswers;              // addresses whose frame arrived after their read had ended
  int addressesDone = 0;                     // addresses asked so far
  bool echo = false;                         // the port was read as one that returns each request first
  bool echoUndecided = false;                // --echo auto could not tell whether the port echoes
  std::vector<Finding> findings;             // what is wrong with the line, from what its reads saw
};

// One address of a port that answered: an instrument or an error, exactly one of the two.
struct Answer {
  int address = 0;
  const FoundInstrument* instrument = nullptr;
  const AddressError* error = nullptr;
};

// The port's instruments and errors together in address order (an instrument before an error
// of the same address); the pointers are into `port`.
std::vector<Answer> AnswersInAddressOrder(const PortReport& port);

struct ScanReport {
  std::vector<PortReport> ports;  // in the order the ports were named
  // Why adapters that are plugged in have no port (SystemPorts::problems): no port row carries
  // them. Text as on standard error.
  std::vector<std::string> problems{};
  long long elapsedMs = 0;
  // With --compare: every difference from the baseline (empty when there is none).
  std::optional<std::vector<Change>> changes = std::nullopt;
  // The wall-clock time at which the scan ended (or its results were taken at a second stop).
  std::chrono::system_clock::time_point finishedAt{};
};

// kExitUsage when no port could be opened for a search (none was searched, lost or stopped;
// also when there was no port at all), else kExitFault when a port has a finding of the fault
// kind, was lost partway or is in use by another master, else kExitChanged when --compare found
// a difference, else kExitFound when any address of any port answered (an
// instrument, an error reply or a late answer: something is there), else kExitNothingFound. A
// signal's status (kExitInterrupted, kExitTerminated) overrides this.
int ScanExitStatus(const ScanReport& report);

}  // namespace scan
