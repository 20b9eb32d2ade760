#include "scan/win32/utf8_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

namespace scan {

namespace {

// The code page the console had, 0 when it was not changed; written before g_taken is set.
UINT g_savedCodePage = 0;
std::atomic<bool> g_taken{false};

constexpr std::size_t kConsoleBuffer = 64 * 1024;

bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// Binary mode; a console's stream fully buffered. True when the stream is a console.
bool PrepareStream(std::FILE* stream, DWORD standardHandle) {
  _setmode(_fileno(stream), _O_BINARY);
  if (!IsConsole(standardHandle)) return false;
  std::setvbuf(stream, nullptr, _IOFBF, kConsoleBuffer);
  return true;
}

}  // namespace

Utf8Console::Utf8Console() {
  const bool outputIsConsole = PrepareStream(stdout, STD_OUTPUT_HANDLE);
  const bool errorIsConsole = PrepareStream(stderr, STD_ERROR_HANDLE);
  if (outputIsConsole || errorIsConsole) {
    g_savedCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  g_taken.store(true);
}

Utf8Console::~Utf8Console() { GiveConsoleBack(); }

// What is still buffered goes out in the code page it was written for.
void GiveConsoleBack() {
  if (!g_taken.exchange(false)) return;
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_savedCodePage != 0) SetConsoleOutputCP(g_savedCodePage);
}

}  // namespace scan
