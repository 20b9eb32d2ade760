// Listening without sending (--monitor): each port is opened as a scan opens it (exclusively:
// two readers of one serial device take bytes from each other) and only read, until the scan
// stops or --duration has passed. Every frame heard is written with its time since the start,
// its port, its direction (request, reply or unknown: a read request and a reply without data
// to it are the same bytes, so a frame is a request when a frame of the same address, param and
// element follows within a reply's time, and that one its reply; a frame with data or an error
// is a reply; one without either that nothing pairs is a request when it is byte for byte a
// read request, unknown otherwise), its address and param, and a reply's text or error; bytes
// that form no frame as one line of hex; the line's error counters at the end, where the driver
// keeps them. On a bus a production master uses, a second adapter wired to the same bus
// listens. Ports are read at the line's pace (paced_io.h).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ports/line_counters.h"
#include "platform/wintypes.h"
#include "scan/port_io.h"
#include "scan/scan_options.h"

namespace scan {

// How soon a written line leaves the program.
enum class LineFlush {
  kEach,      // at once: a terminal or a pipe, whose reader follows the lines as they come
  kBuffered,  // a second behind at most, and all of it at Flush: a file, which nobody reads line by line
};

// What the monitor writes, a line at a time, as table lines or JSON lines; one mutex keeps the
// ports' lines whole.
class MonitorOutput {
 public:
  MonitorOutput(OutputFormat format, std::chrono::steady_clock::time_point start, LineFlush flush = LineFlush::kEach);

  // A whole, sound frame of `port` heard `at`, `direction` "request", "reply" or "unknown".
  void Frame(const std::string& port, const BYTE* frame, const char* direction,
             std::chrono::steady_clock::time_point at);
  // Bytes that formed no frame.
  void Bytes(const std::string& port, const BYTE* bytes, int count);
  // The end of a port's listening: what it heard, and its counters where known.
  void End(const std::string& port, long long frames, long long byteRuns, const serial::LineCounters& counters);
  // Every line written so far leaves the program.
  void Flush();

 private:
  void Write(const std::string& line);
  long long Ms(std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now()) const;

  const OutputFormat format_;
  const std::chrono::steady_clock::time_point start_;
  const LineFlush flush_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point flushed_;  // under mutex_
};

// Reads `io` until `stop` is set or `until` passes, and writes what it hears to `output` under
// the name `port`; never writes to the port.
void MonitorOpenPort(PortIo& io, const std::string& port, const std::atomic<bool>& stop,
                     std::chrono::steady_clock::time_point until, MonitorOutput& output,
                     const std::function<serial::LineCounters()>& counters);

}  // namespace scan
