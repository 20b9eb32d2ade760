// The progress of a scan on one line of a terminal: addresses done of all, instruments found
// and the time left, rewritten in place a few times a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "scan/port_scan.h"

namespace scan {

// "640/2048 addresses, 3 instruments, 0:42 left": the time left assumes the pace so far; unknown
// ("--:--") until the first address is done.
std::string ProgressText(int done, int total, int found, std::chrono::milliseconds elapsed);

// Shows ProgressText on stderr, after the program's name, from a thread of its own, from construction until
// destruction, which wipes the line so that what follows starts on a clean one. Each text goes over the one before
// after a carriage return, with blanks where the one before was longer: no escape sequence, so any terminal or console
// shows it.
class ProgressLine {
 public:
  ProgressLine(const ScanControl& control, int total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void Finish();
  void Show(const std::string& text);
  void Run();

  const ScanControl& control_;
  const int total_;
  const std::chrono::steady_clock::time_point began_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool finishing_ = false;
  int shownColumns_ = 0;  // of the text on the line now; the thread's alone
  std::thread thread_;
};

}  // namespace scan
