// The addresses of one open port, asked in order with the window's identification after the
// line was listened to for --listen (a line where another master is heard is left alone unless
// --force says otherwise: PortLine::Yielded), and each instrument found asked for its name once
// more at the end (two instruments on one address answer with two names, or twice to one
// request). An address whose frame came after its own read had ended (a slow instrument) is
// asked again at once with a read that waits long enough for it, before the port's results are
// final; after the last address the line is read as long as a reply to it may still begin, so
// the last addresses' late answers are not lost. A line that carries only data that is no frame
// (another device, another speed) is given up after kNoiseLimit addresses in a row, keeping what
// was found before. With --quality, each instrument found is then asked for its name that many
// times more, and its report carries how its link did (FoundInstrument::quality). While the line
// has not shown whether it echoes, the address it holds (PortLine::Holds) keeps its result back:
// the result stands once the line proves to echo, or when it cannot be told; on a plain line the
// address is asked again.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "platform/text/cstring.h"
#include "protocol/instrument_link.h"
#include "scan/port_line.h"
#include "scan/port_scan.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

inline constexpr int kNoiseLimit = 16;

// How a sweep ended.
struct SweepEnd {
  bool noisy = false;               // kNoiseLimit addresses in a row read data that is no frame
  std::vector<int> noiseAddresses;  // those addresses, when noisy
  // With --quality: what the line had seen before its asks, whose failures --min-quality judges
  // (the poor-link finding) and no rule of failed frames.
  std::optional<LineEvidence> beforeQuality;
};

class AddressSweep {
 public:
  AddressSweep(PortReport& report, PortLine& line, const ScanOptions& options, ScanControl& control);

  // Asks every address of the options until the end, a stop, a fault of the line or a noisy
  // line. Results go into the report in address order; addressesDone counts the addresses
  // asked to their end, and an address whose exchange a fault or a stop cut short leaves no
  // result. lateAnswers lists every address that answered late. After each address the report
  // is shown in the control block (ScanControl::gathered).
  SweepEnd Run();

 private:
  // The window's identification of one address.
  struct Identity {
    int result = LINK_NO_REPLY;
    CString name, date, maker;
  };
  struct HeldResult {
    int address = 0;
    Identity identity;
  };

  bool AskEveryAddress(SweepEnd& end);
  void Settle(int address, const Identity& identity);
  void SettleHeld();
  bool AskLateAgain(std::vector<int> late);
  bool AskNamesAgain();
  void MeasureQuality(SweepEnd& end);
  int AskName(const FoundInstrument& instrument, std::chrono::milliseconds firstByteWait);
  Identity Ask(int address, std::chrono::milliseconds firstByteWait);
  bool CutShort() const;
  void Record(int address, const Identity& identity);
  bool HasResult(int address) const;
  void DropResults(const std::vector<int>& addresses);

  PortReport& report_;
  PortLine& line_;
  const ScanOptions& options_;
  ScanControl& control_;
  std::set<int> asked_;
  std::set<int> askedAgain_;
  std::optional<HeldResult> held_;
};

}  // namespace scan
