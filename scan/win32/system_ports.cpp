// The ports of a Windows scan: those Windows lists, or the COM names given with --port; each
// opened as "\\.\NAME" for this program alone, set to the link's line and scanned.
#include "scan/system_ports.h"

#include <windows.h>

#include <limits>
#include <map>

#include "platform/ports/com_name.h"
#include "platform/text/stderr_messages.h"
#include "platform/text/terminal_escape.h"
#include "protocol/line_settings.h"
#include "scan/open_port_scan.h"
#include "scan/port_wait.h"
#include "scan/win32/friendly_names.h"
#include "scan/win32/handle_io.h"
#include "scan/win32/listed_ports.h"
#include "scan/win32/open_failure.h"
#include "scan/win32/system_error.h"

namespace scan {

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";

PortTarget TargetOf(const std::string& name, serial::Mapping origin,
                    const std::map<std::string, std::string>& friendlyNames) {
  PortTarget target;
  target.com = serial::ComNumberOf(name, std::numeric_limits<int>::max());
  target.device = kDevicePrefix + name;
  target.origin = origin;
  const auto friendly = friendlyNames.find(target.com ? "COM" + std::to_string(*target.com) : name);
  if (friendly != friendlyNames.end()) target.description = friendly->second;
  return target;
}

// Closes the port whichever way its scan ends.
class OpenPort {
 public:
  explicit OpenPort(HANDLE handle) : handle_(handle) {}
  ~OpenPort() { CloseHandle(handle_); }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// 9600 8N1 without handshake, DTR and RTS off (FillLinkLineSettings), and both queues emptied
// so that bytes left from before cannot pass for the start of a reply. ERROR_SUCCESS, or the
// error of the call that failed.
DWORD SetUpLine(HANDLE port) {
  DCB settings;
  FillLinkLineSettings(settings);
  if (!SetCommState(port, &settings)) return GetLastError();
  if (!PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR)) return GetLastError();
  return ERROR_SUCCESS;
}

// What a moment can mend: a port not there yet (an adapter being plugged in), or one another
// program still has open.
bool MayOpenLater(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_ACCESS_DENIED ||
         error == ERROR_SHARING_VIOLATION;
}

}  // namespace

// Windows names no problems: an adapter without a driver is in Device Manager, not in sysfs.
SystemPorts FindSystemPorts(const std::vector<std::string>& requested) {
  const std::map<std::string, std::string> friendlyNames = FriendlyPortNames();
  SystemPorts ports;
  for (const std::string& name : requested) {
    ports.targets.push_back(TargetOf(name, serial::Mapping::kNamedOnCommandLine, friendlyNames));
  }
  if (!requested.empty()) return ports;
  for (const std::string& name : ListedPortNames()) {
    ports.targets.push_back(TargetOf(name, serial::Mapping::kDiscovered, friendlyNames));
  }
  if (ports.targets.empty()) {
    messages::Say(std::string("Windows lists no serial port (") + kListedPortsKey +
                  " is empty): connect the adapter and install its driver, or name a port with --port");
  }
  return ports;
}

// "COM3" in explanations; a port of another name by that name, escaped for a terminal.
std::string PortNameOf(const PortReport& port) {
  if (port.com) return "COM" + std::to_string(*port.com);
  return EscapeForTerminal(port.device.substr(sizeof kDevicePrefix - 1));
}

// Share mode 0: Windows gives a port to one handle at a time, so another program that has it
// open makes the open fail, and none can open it while the scan has it.
void ScanSystemPort(const PortTarget& target, PortReport& report, const ScanOptions& options, ScanControl& control) {
  const std::string portName = PortNameOf(ReportOf(target));
  const auto open = [&] {
    return CreateFileA(target.device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  HANDLE handle = open();
  for (PortWait wait(options, control);
       handle == INVALID_HANDLE_VALUE && MayOpenLater(GetLastError()) && wait.NextTry();) {
    handle = open();
  }
  if (handle == INVALID_HANDLE_VALUE && control.stop) {
    return SetOutcome(report, StoppedPort(portName, 0, static_cast<int>(options.addresses.size())));
  }
  if (handle == INVALID_HANDLE_VALUE) return SetOutcome(report, FailedOpen(portName, GetLastError()));
  const OpenPort port(handle);
  if (const DWORD error = SetUpLine(port.Get())) {
    return SetOutcome(report, FailedSetup(portName, SystemErrorText(error)));
  }
  HandleIo io(port.Get());
  ScanOpenPort(report, io, portName, options, control);
}

}  // namespace scan
