#include "scan/progress_line.h"

#include <cstdio>

namespace scan {

namespace {

constexpr std::chrono::milliseconds kRefresh{250};

// "1:05" (minutes and seconds), "1:02:05" past an hour.
std::string Clock(std::chrono::seconds time) {
  const long long total = time.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

// The whole text in one call, which stdio finishes whatever the terminal takes per write;
// stderr is unbuffered, so it is out when the call returns.
void WriteAll(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace

std::string ProgressText(const std::string& programName, int done, int total, int found,
                         std::chrono::milliseconds elapsed) {
  std::string left = "--:--";
  if (done > 0) {
    const auto remaining = elapsed * (total - done) / done;
    left = Clock(std::chrono::ceil<std::chrono::seconds>(remaining));
  }
  return programName + ": " + std::to_string(done) + "/" + std::to_string(total) + " addresses, " +
         std::to_string(found) + (found == 1 ? " instrument, " : " instruments, ") + left + " left";
}

ProgressLine::ProgressLine(const std::string& programName, const ScanControl& control, int total)
    : programName_(programName),
      control_(control),
      total_(total),
      began_(std::chrono::steady_clock::now()),
      thread_([this] { Run(); }) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  finished_.notify_one();
  if (thread_.joinable()) thread_.join();
}

// Carriage return, the text, then erase to the end of the line (a shorter text must not
// leave the tail of a longer one behind).
void ProgressLine::Show(const std::string& text) const { WriteAll("\r" + text + "\x1b[K"); }

void ProgressLine::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!finished_.wait_for(lock, kRefresh, [this] { return finishing_; })) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_);
    Show(ProgressText(programName_, control_.addressesDone.load(), total_, control_.instrumentsFound.load(), elapsed));
  }
  Show("");
}

}  // namespace scan
