// The results of a scan go out once: at its end from the ports' own reports, or sooner, when a
// second stop will not wait for ports still running, from what they have gathered so far
// (ScanControl::gathered) with every unfinished port stopped. Whichever comes first writes, in
// full and in the chosen format; the other writes nothing. The progress line on standard
// error lives until then.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scan/baseline.h"
#include "scan/port_scan.h"
#include "scan/progress_line.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

class ScanOutput {
 public:
  // With a baseline (--compare), the results carry their differences from it.
  ScanOutput(const ScanOptions& options, const ScanControl& control, std::optional<Baseline> baseline = std::nullopt);

  // The progress line over `total` addresses from now on, unless the results are out already.
  void ShowProgress(int total);

  // The problems of the port list (SystemPorts::problems), which either writer reports.
  void NoteProblems(std::vector<std::string> problems);

  // The scan's own report, and the program's exit status for it (program_info.h). When a
  // second stop's writer came first, it never returns: that writer ends the program.
  int WriteAtEnd(ScanReport report);

  // What the ports have gathered so far, written at once, whatever the ports are doing; false
  // when the results are out or going out already.
  bool WriteGathered();

 private:
  // Claims the writing for the caller and ends the progress line; false when it is claimed.
  bool Claim();
  // Each port's warnings and reason on standard error, then the results on standard output.
  bool Write(const ScanReport& report) const;

  const ScanOptions& options_;
  const ScanControl& control_;
  std::mutex mutex_;  // held while a writer writes
  bool claimed_ = false;
  std::optional<ProgressLine> progress_;
  std::vector<std::string> problems_;
  const std::optional<Baseline> baseline_;
};

// The results on stdout, or in the file `output` names (ReplaceWithText); false, with the reason on
// stderr, when they could not all be written (a full disk, a closed pipe, /dev/full, a folder
// this user may not write): results that did not arrive are no success.
bool WriteResults(const std::string& text, const std::optional<std::string>& output);

// The results, as `write` gives them in the format it is asked for, in every file of --output,
// each in its own format, else on stdout in --format; false when any could not be written,
// every other written all the same.
bool WriteEveryOutput(const ScanOptions& options, const std::function<std::string(OutputFormat)>& write);

}  // namespace scan
