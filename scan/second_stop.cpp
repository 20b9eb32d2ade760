#include "scan/second_stop.h"

#include <mutex>
#include <utility>

namespace scan {

namespace {

// One per process, as the requests are; the lock keeps a writer alive until its call returns.
std::mutex g_mutex;
std::function<bool()> g_write;

}  // namespace

SecondStopWriter::SecondStopWriter(std::function<bool()> write) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_write = std::move(write);
}

SecondStopWriter::~SecondStopWriter() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_write = nullptr;
}

bool WriteAtSecondStop() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  return !g_write || g_write();
}

}  // namespace scan
