#include "scan/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/stderr_messages.h"
#include "scan/terminal_text.h"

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

// The whole text in one call, which stdio finishes whatever the terminal takes per write, and
// out at once even where stderr is buffered.
void WriteAll(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string ProgressText(int done, int total, int found, std::chrono::milliseconds elapsed) {
  std::string left = "--:--";
  if (done > 0) {
    const auto remaining = elapsed * (total - done) / done;
    left = Clock(std::chrono::ceil<std::chrono::seconds>(remaining));
  }
  return std::to_string(done) + "/" + std::to_string(total) + " addresses, " + std::to_string(found) +
         (found == 1 ? " instrument, " : " instruments, ") + left + " left";
}

ProgressLine::ProgressLine(const ScanControl& control, int total)
    : control_(control), total_(total), began_(std::chrono::steady_clock::now()), thread_([this] { Run(); }) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  finished_.notify_one();
  if (thread_.joinable()) thread_.join();
}

// Carriage return, the text, then blanks over the tail of a longer text before it; the wipe
// (an empty text) returns to the start of the line.
void ProgressLine::Show(const std::string& text) {
  const int columns = ColumnsOf(text);
  std::string line = "\r" + text + std::string(static_cast<std::size_t>(std::max(0, shownColumns_ - columns)), ' ');
  if (text.empty()) line += "\r";
  WriteAll(line);
  shownColumns_ = columns;
}

void ProgressLine::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!finished_.wait_for(lock, kRefresh, [this] { return finishing_; })) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_);
    Show(messages::Attributed(
        ProgressText(control_.addressesDone.load(), total_, control_.instrumentsFound.load(), elapsed)));
  }
  Show("");
}

}  // namespace scan
