/*
 * Formats the monitor's lines and runs one port's listening loop. MonitorOpenPort reads through
 * PacedIo and FrameReader, keeps a frame without data or error as Pending until the next frame or
 * a reply's time settles its direction, and hands each frame, each run of other bytes and the
 * counters at the end to MonitorOutput. MonitorOutput writes a table line or a JSON line for each,
 * and its mutex guards stdout and the time of the last flush for the threads that share it.
 */
#include "scan/monitor.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/text/terminal_escape.h"
#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "scan/frame_direction.h"
#include "scan/frame_reader.h"
#include "scan/paced_io.h"
#include "scan/shown_text.h"

namespace scan {

namespace {

using Json = nlohmann::ordered_json;

// A read for the monitor: whatever comes, a frame's bytes within the window's reply timing, and
// the stop looked at between reads.
constexpr auto kListenSlice = FrameReader::kStopCheck;

// How far behind the lines written to a file may be.
constexpr auto kBufferedFlush = std::chrono::seconds(1);

// Expects a whole frame, as IsWellFormedFrame has checked in the loop.
bool IsErrorReply(const BYTE* frame) { return frame[FRAME_COMMAND] == REPLY_ERROR; }

// A frame whose declared length equals FRAME_OVERHEAD has 0 data bytes, a reply without data or a
// read request.
int DataCount(const BYTE* frame) { return DeclaredReplyLength(frame) - FRAME_OVERHEAD; }

std::string Hex(const BYTE* bytes, int count) {
  std::string hex;
  char digits[4];
  for (int i = 0; i < count; ++i) {
    // Two uppercase digits per byte, a space between bytes: {0x01, 0xAB} gives "01 AB"; digits
    // holds a space, two digits and the NUL.
    std::snprintf(digits, sizeof digits, "%s%02X", i ? " " : "", static_cast<unsigned>(bytes[i]));
    hex += digits;
  }
  return hex;
}

// A reply's data as text (code page 1251, as identification reads it), or its error code.
std::string ReplyWords(const BYTE* frame) {
  // An error reply gives its first data byte as the code when it has any data; any other reply
  // gives its data as quoted, escaped text.
  if (IsErrorReply(frame)) return DataCount(frame) > 0 ? "error " + std::to_string(frame[FRAME_DATA]) : "error";
  return "\"" +
         EscapeForTerminal(ShownText(std::string_view(reinterpret_cast<const char*>(frame + FRAME_DATA),
                                                      static_cast<std::size_t>(DataCount(frame))))) +
         "\"";
}

// A frame with data or an error is a reply whatever comes after it.
bool CarriesReply(const BYTE* frame) { return DataCount(frame) > 0 || IsErrorReply(frame); }

// The latest frame heard, while its direction is not settled.
struct Pending {
  // The same size as the read buffer, so copying reader.Count() bytes always fits.
  BYTE frame[LINK_BUFFER_SIZE];
  HeardFrame heard;
};

}  // namespace

MonitorOutput::MonitorOutput(OutputFormat format, std::chrono::steady_clock::time_point start, LineFlush flush)
    : format_(format), start_(start), flush_(flush), flushed_(start) {}

long long MonitorOutput::Ms(std::chrono::steady_clock::time_point at) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at - start_).count();
}

void MonitorOutput::Frame(const std::string& port, const BYTE* frame, const char* direction,
                          std::chrono::steady_clock::time_point at) {
  const bool reply = std::string_view(direction) == "reply";
  if (format_ == OutputFormat::kJson) {
    Json json;
    json["ms"] = Ms(at);
    json["port"] = port;
    json["kind"] = "frame";
    json["direction"] = direction;
    json["address"] = FrameAddress(frame);
    json["param"] = FrameParam(frame);
    // Only a reply gets an error code or text; "request" and "unknown" frames carry just address
    // and param.
    if (reply && IsErrorReply(frame) && DataCount(frame) > 0) json["error"] = frame[FRAME_DATA];
    if (reply && !IsErrorReply(frame)) {
      json["text"] = ShownText(std::string_view(reinterpret_cast<const char*>(frame + FRAME_DATA),
                                                static_cast<std::size_t>(DataCount(frame))));
    }
    // With the replace handler, text that is not valid UTF-8 is written with replacement
    // characters, and dump does not throw.
    return Write(json.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  char head[64];
  std::snprintf(head, sizeof head, "%8lld ms  ", Ms(at));
  // The port name is escaped for the terminal here; in JSON the library's own escaping covers it.
  std::string line = head + EscapeForTerminal(port) + "  " + direction + "  address " +
                     std::to_string(FrameAddress(frame)) + "  param " + std::to_string(FrameParam(frame));
  if (reply) line += "  " + ReplyWords(frame);
  Write(line);
}

void MonitorOutput::Bytes(const std::string& port, const BYTE* bytes, int count) {
  if (format_ == OutputFormat::kJson) {
    Json json;
    json["ms"] = Ms();
    json["port"] = port;
    json["kind"] = "bytes";
    json["hex"] = Hex(bytes, count);
    return Write(json.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  char head[64];
  std::snprintf(head, sizeof head, "%8lld ms  ", Ms());
  Write(head + EscapeForTerminal(port) + "  bytes  " + Hex(bytes, count));
}

void MonitorOutput::End(const std::string& port, long long frames, long long byteRuns,
                        const serial::LineCounters& counters) {
  if (format_ == OutputFormat::kJson) {
    Json json;
    json["ms"] = Ms();
    json["port"] = port;
    json["kind"] = "counters";
    json["frames"] = frames;
    json["byte_runs"] = byteRuns;
    // A counter the driver does not keep is left out, not written as 0.
    if (counters.framing) json["framing_errors"] = *counters.framing;
    if (counters.breaks) json["breaks"] = *counters.breaks;
    if (counters.parity) json["parity_errors"] = *counters.parity;
    if (counters.overrun) json["overruns"] = *counters.overrun;
    return Write(json.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  std::string line = EscapeForTerminal(port) + ": " + std::to_string(frames) + " frames, " + std::to_string(byteRuns) +
                     " runs of other bytes";
  if (counters.framing) line += ", " + std::to_string(*counters.framing) + " framing errors";
  if (counters.breaks) line += ", " + std::to_string(*counters.breaks) + " breaks";
  if (counters.parity) line += ", " + std::to_string(*counters.parity) + " parity errors";
  if (counters.overrun) line += ", " + std::to_string(*counters.overrun) + " overruns";
  Write(line);
}

void MonitorOutput::Write(const std::string& line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The newline is written under the same lock, so a line from another port's thread cannot land
  // between a line and its end.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  const auto now = std::chrono::steady_clock::now();
  // The one-second check runs only when a line is written, so after a quiet spell the last lines
  // wait for the next write or for Flush.
  if (flush_ == LineFlush::kEach || now - flushed_ >= kBufferedFlush) {
    std::fflush(stdout);
    flushed_ = now;
  }
}

// Lines flushed each as written need nothing more, nor wait for a port's line under way (a
// reader that stopped reading a pipe must not hold up a second stop).
void MonitorOutput::Flush() {
  if (flush_ == LineFlush::kEach) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  std::fflush(stdout);
}

void MonitorOpenPort(PortIo& io, const std::string& port, const std::atomic<bool>& stop,
                     std::chrono::steady_clock::time_point until, MonitorOutput& output,
                     const std::function<serial::LineCounters()>& counters) {
  // Counters are read before and after listening, and only their difference is reported; with no
  // counters function both readings are empty.
  const serial::LineCounters before = counters ? counters() : serial::LineCounters{};
  PacedIo paced(io);
  std::optional<Pending> pending;
  long long frames = 0;
  long long byteRuns = 0;
  // A frame left pending past a reply's time is a request nobody answered, or a frame whose
  // direction nothing tells.
  const auto settle = [&](bool timedOutOnly) {
    if (!pending) return;
    // settle(true) keeps a pending frame while its reply may still come and writes it only once
    // that time is over.
    if (timedOutOnly && ReplyMayStillCome(pending->heard, std::chrono::steady_clock::now())) return;
    output.Frame(port, pending->frame, IsRequestShaped(pending->frame) ? "request" : "unknown", pending->heard.at);
    pending.reset();
  };
  while (!stop.load() && std::chrono::steady_clock::now() < until) {
    BYTE buffer[LINK_BUFFER_SIZE];
    // The buffer is cleared before each read, so no bytes of the last frame remain in it.
    ClearReplyFrame(buffer);
    paced.FrameBegins();
    FrameReader reader(paced, buffer, ReplyTiming(kListenSlice), stop);
    const FrameEnd end = reader.Read();
    // A hang-up, a failure or a stop ends the listening; any other end goes on to the checks
    // below.
    if (end == FrameEnd::kHungUp || end == FrameEnd::kFailed || end == FrameEnd::kStopped) break;
    if (end == FrameEnd::kComplete && IsWellFormedFrame(buffer, reader.Count())) {
      ++frames;
      const HeardFrame heard = HeardAt(buffer, std::chrono::steady_clock::now());
      // A matching frame after a pending one makes the pair a request and its reply, written in
      // that order, each with its own time.
      if (pending && IsReplyTo(heard, pending->heard)) {
        output.Frame(port, pending->frame, "request", pending->heard.at);
        output.Frame(port, buffer, "reply", heard.at);
        pending.reset();
      } else if (CarriesReply(buffer)) {
        // The pending frame is written first, so lines keep the order in which their frames were
        // heard.
        settle(false);
        output.Frame(port, buffer, "reply", heard.at);
      } else {
        settle(false);
        // Only one frame can wait: the previous one was settled above, and the new one is copied
        // out of the reused buffer.
        pending = Pending{};
        std::copy(buffer, buffer + reader.Count(), pending->frame);
        pending->heard = heard;
      }
    } else if (reader.Count() > 0) {
      settle(false);
      ++byteRuns;
      output.Bytes(port, buffer, reader.Count());
    }
    // Checked after every read, whatever it returned, so a request nobody answers is written once
    // a reply's time has passed.
    settle(true);
  }
  // When the listening ends, a frame still pending is written whatever its time.
  settle(false);
  const serial::LineCounters after = counters ? counters() : serial::LineCounters{};
  output.End(port, frames, byteRuns, serial::CountsBetween(before, after));
}

}  // namespace scan
