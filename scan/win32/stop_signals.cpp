// The stop requests of a Windows console program: Ctrl-C and Ctrl-Break, and the console being
// closed (or the user logging off, or the system shutting down). The system calls the handler
// on a thread of its own.
#include "scan/stop_signals.h"

#include <windows.h>

#include <atomic>

#include "scan/program_info.h"
#include "scan/second_stop.h"
#include "scan/win32/utf8_console.h"

namespace scan {

namespace {

std::atomic<int> g_status{0};         // the exit status the first request asks for
std::atomic<bool>* g_stop = nullptr;  // set once, before the handler is installed

// A request to end. When another came before it, what the ports have gathered is written at
// once and the program ends with the first request's status; Windows closes the ports with
// the process. The console keeps its code page until the results are out.
BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int first = 0;
  if (g_status.compare_exchange_strong(first, interrupt ? kExitInterrupted : kExitTerminated)) {
    g_stop->store(true);
  } else if (WriteAtSecondStop()) {
    GiveConsoleBack();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(g_status.load()));
  }
  // The console is going: the system ends the process as soon as this returns, so it returns
  // never; main's thread prints what was found and exits within the few seconds it is given.
  if (!interrupt) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop) {
  g_stop = &stop;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int StatusAfterStop() { return g_status.load(); }

}  // namespace scan
