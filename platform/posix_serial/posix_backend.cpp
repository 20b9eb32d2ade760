#include "platform/posix_serial/posix_backend.h"

#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "platform/port_advice/modem_manager_advice.h"
#include "platform/port_advice/open_diagnostics.h"
#include "platform/ports/linux/same_device.h"
#include "platform/ports/linux/usb_sysfs.h"
#include "platform/posix_serial/port_map_loader.h"
#include "platform/serial/frame_trace.h"
#include "platform/serial/terminal_device.h"
#include "platform/serial/timed_io.h"
#include "platform/text/stderr_messages.h"

namespace serial {

namespace {

// An open terminal device; owns the descriptor.
class PosixPort final : public Port {
 public:
  PosixPort(const OpenedTerminal& opened, ModemLines& modemLines) : opened_(opened), modemLines_(modemLines) {}
  ~PosixPort() override { CloseTerminal(opened_); }
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;

  bool ApplySettings(const DCB& settings) override { return ConfigureRawLine(opened_.fd, settings, modemLines_); }
  bool ApplyTimeouts(const COMMTIMEOUTS& timeouts) override {
    timeouts_ = timeouts;
    return true;
  }
  // The kernel's queues are fixed (4 KB and more), larger than any size asked for here.
  bool SetQueueSizes(DWORD, DWORD) override { return true; }
  // Nothing waits for port events, so the mask is only accepted.
  bool SetEventMask(DWORD) override { return true; }
  std::size_t Write(const BYTE* data, std::size_t count) override {
    return WriteWithTimeouts(opened_.fd, data, count, timeouts_);
  }
  ReadResult Read(BYTE* buffer, std::size_t count) override {
    return ReadWithTimeouts(opened_.fd, buffer, count, timeouts_);
  }

 private:
  const OpenedTerminal opened_;
  ModemLines& modemLines_;
  COMMTIMEOUTS timeouts_{};  // all zero until set: reads wait for their full count, as on Windows
};

// The map stays as written, as its COM numbers decide where the probe stops; a device that two
// COM names lead to is searched under each.
void WarnOfSharedDevices(const PortMap& map) {
  for (const SharedDevice& shared : SharedDevices(map)) {
    messages::Warn(DescribeSharedDevice(shared, map) + "; the search asks it under both names");
  }
}

class PosixBackendImpl final : public Backend {
 public:
  explicit PosixBackendImpl(PosixSetup setup) : setup_(std::move(setup)), holderWatch_(setup_.fullHolderLookInterval) {}

  // A probe begins a search, whose first open of each port looks for its holders in full.
  void Rescan() override {
    holderWatch_.Forget();
    LoadedPortMap loaded = LoadPortMap(PortSetting(), LookRoots());
    map_ = std::move(loaded.map);
    explained_.clear();
    warned_.clear();
    for (const std::string& warning : loaded.warnings) messages::Warn(warning);
    WarnOfSharedDevices(*map_);
    if (loaded.advice) messages::Say(*loaded.advice);
    for (const std::string& problem : loaded.problems) messages::Say(problem);
    if (TraceRequested()) {
      for (const std::string& line : DescribePortMap(*map_)) messages::WriteLine(line);
    }
  }

  std::unique_ptr<Port> Open(int comNumber) override {
    if (!map_) Rescan();
    const auto mapped = map_->devices.find(comNumber);
    if (mapped == map_->devices.end()) {
      if (TraceRequested()) messages::WriteLine("COM" + std::to_string(comNumber) + " is not in the COM port map");
      return nullptr;
    }
    const OpenedTerminal opened =
        OpenTerminalExclusively(mapped->second, setup_.lockDirectories, setup_.devRoot, &holderWatch_);
    Warn(opened.warnings);
    if (opened.fd < 0) {
      Report(comNumber, mapped->second, opened);
      return nullptr;
    }
    return std::make_unique<PosixPort>(opened, *setup_.modemLines);
  }

 private:
  AdapterLookRoots LookRoots() const {
    AdapterLookRoots roots;
    roots.sysfsRoot = setup_.sysfsRoot;
    roots.devRoot = setup_.devRoot;
    roots.modulesDir = setup_.modulesDir;
    return roots;
  }

  // Said once per probe and search, as failures are: the sweep opens a port many times.
  void Warn(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
      if (warned_.insert(warning).second) messages::Warn(warning);
    }
  }

  // Each failure is explained once per probe and search: the sweep opens a port many times.
  // Absent and non-terminal paths are explained only when the user named them.
  // A USB device is named with its adapter, so that a user with several can tell which failed.
  void Report(int comNumber, const std::string& path, const OpenedTerminal& failure) {
    const bool trace = TraceRequested();
    const bool firstTime = explained_.emplace(comNumber, failure.failure).second;
    if (!trace && !firstTime) return;
    const std::optional<UsbFacts> usb = ReadUsbFacts(path, setup_.sysfsRoot);
    if (trace) messages::WriteLine(DeviceName(comNumber, path, usb) + " not opened: " + std::strerror(failure.error));
    if (!firstTime) return;
    const Mapping mapping = map_->discovered ? Mapping::kDiscovered : Mapping::kNamedByUser;
    const std::string explanation =
        ExplainOpenFailure(comNumber, path, failure, ExamineNode(path), mapping, usb, ModemManagerMayHold(failure));
    if (!explanation.empty()) messages::Say(explanation);
  }

  const PosixSetup setup_;
  HolderWatch holderWatch_;  // the window opens its port for every exchange
  std::optional<PortMap> map_;
  std::set<std::pair<int, OpenFailure>> explained_;
  std::set<std::string> warned_;
};

}  // namespace

std::unique_ptr<Backend> MakePosixBackend(const PosixSetup& setup) { return std::make_unique<PosixBackendImpl>(setup); }

Backend& PosixBackend() {
  static PosixBackendImpl backend{PosixSetup{}};
  return backend;
}

}  // namespace serial
