// The Windows-named serial calls, dispatched to the current backend. A handle is a heap
// object owning the open port, so no descriptor number is ever mistaken for a handle.
#include "platform/serial/winserial.h"

#include <chrono>
#include <limits>
#include <string_view>

#include "platform/ports/com_name.h"
#include "platform/serial/frame_trace.h"
#include "platform/serial/serial_backend.h"
#include "platform/text/stderr_messages.h"

HANDLE g_hPort = nullptr;

namespace {

// What every HANDLE returned by CreateFileA points to; deleting it in CloseHandle destroys the
// owned port.
struct OpenPort {
  std::unique_ptr<serial::Port> port;
  int comNumber;
  bool traced;  // the frame trace is decided once per open
  // The start from which each trace line's elapsed milliseconds are measured.
  std::chrono::steady_clock::time_point opened;
};

// Null and INVALID_HANDLE_VALUE give nullptr, so each call fails instead of dereferencing them;
// any other value is taken as an OpenPort made by CreateFileA.
OpenPort* OpenPortOf(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return static_cast<OpenPort*>(handle);
}

serial::Port* PortOf(HANDLE handle) {
  OpenPort* open = OpenPortOf(handle);
  return open ? open->port.get() : nullptr;
}

std::chrono::milliseconds SinceOpen(const OpenPort& open) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - open.opened);
}

// Takes a pointer because WriteFile traces even for a bad handle; sent against wanted shows a
// short write.
void TraceWrite(const OpenPort* open, const void* data, std::size_t sent, std::size_t wanted) {
  if (open == nullptr || !open->traced) return;
  messages::WriteLine(
      serial::FormatWriteTrace(open->comNumber, static_cast<const BYTE*>(data), sent, wanted, SinceOpen(*open)));
}

void TraceRead(const OpenPort& open, const void* buffer, const serial::ReadResult& result) {
  if (!open.traced) return;
  messages::WriteLine(
      serial::FormatReadTrace(open.comNumber, static_cast<const BYTE*>(buffer), result, SinceOpen(open)));
}

// "\\.\COMn" -> n, the name after the device prefix read by the one rule for COM names; 0 for
// any other name.
int ComNumberOf(const char* fileName) {
  constexpr std::string_view kDevicePrefix = "\\\\.\\";
  // A null name is read as empty, which fails the prefix test and gives 0.
  const std::string_view name = fileName ? fileName : "";
  if (name.substr(0, kDevicePrefix.size()) != kDevicePrefix) return 0;
  // With the limit at the int maximum, any number that fits an int is accepted; a rejected name
  // gives 0, which CreateFileA takes as no port.
  return serial::ComNumberOf(name.substr(kDevicePrefix.size()), std::numeric_limits<int>::max()).value_or(0);
}

}  // namespace

// Only \\.\COMn names open, and the access, sharing and creation arguments are ignored; the trace
// flag is fixed here for the life of the handle.
HANDLE CreateFileA(const char* fileName, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  const int number = ComNumberOf(fileName);
  if (number == 0) return INVALID_HANDLE_VALUE;
  // This is the installed backend if there is one, else the program's POSIX backend.
  std::unique_ptr<serial::Port> port = serial::CurrentBackend().Open(number);
  if (!port) return INVALID_HANDLE_VALUE;
  return new OpenPort{std::move(port), number, serial::TraceRequested(), std::chrono::steady_clock::now()};
}

// Gives FALSE for a bad handle, a null settings pointer or a refusal by the port.
BOOL SetCommState(HANDLE handle, DCB* settings) {
  serial::Port* port = PortOf(handle);
  return port && settings && port->ApplySettings(*settings) ? TRUE : FALSE;
}

BOOL SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
  serial::Port* port = PortOf(handle);
  return port && timeouts && port->ApplyTimeouts(*timeouts) ? TRUE : FALSE;
}

BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue) {
  serial::Port* port = PortOf(handle);
  return port && port->SetQueueSizes(inQueue, outQueue) ? TRUE : FALSE;
}

BOOL SetCommMask(HANDLE handle, DWORD eventMask) {
  serial::Port* port = PortOf(handle);
  return port && port->SetEventMask(eventMask) ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, const void* data, DWORD count, DWORD* written, void*) {
  serial::Port* port = PortOf(handle);
  // With no port or no data nothing is written and sent stays 0.
  const std::size_t sent = port && data ? port->Write(static_cast<const BYTE*>(data), count) : 0;
  if (data) TraceWrite(OpenPortOf(handle), data, sent, count);
  if (written) *written = static_cast<DWORD>(sent);
  // A partial write still reports its bytes but returns FALSE: 8 asked and 5 sent gives *written 5
  // and FALSE.
  return port && sent == count ? TRUE : FALSE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, void*) {
  OpenPort* open = OpenPortOf(handle);
  serial::ReadResult result;
  if (open && buffer) {
    result = open->port->Read(static_cast<BYTE*>(buffer), count);
    TraceRead(*open, buffer, result);
  }
  if (read) *read = static_cast<DWORD>(result.count);
  // Returns TRUE for any valid handle even when fewer bytes than asked arrived, so the caller
  // compares *read with count.
  return open ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle) {
  OpenPort* open = OpenPortOf(handle);
  if (open == nullptr) return FALSE;
  delete open;
  return TRUE;
}

void RescanSerialPorts() { serial::CurrentBackend().Rescan(); }

namespace serial {

namespace {
// Null until a backend is installed; installing nullptr returns to the POSIX backend.
Backend* g_installed = nullptr;
}

// Only the pointer is stored, so the caller keeps the backend alive while it is installed.
void InstallBackend(Backend* backend) { g_installed = backend; }

Backend& CurrentBackend() { return g_installed ? *g_installed : PosixBackend(); }

}  // namespace serial
