// The serial-port calls of the Windows interface that the protocol code uses, with their
// Windows names, records and meanings. On Windows they are kernel32's own (platform/wintypes.h
// brings in <windows.h>); elsewhere this header declares them over our own backends (POSIX
// termios, or an in-memory device that tests install), only what the program calls. The port
// handle and the rescan hook at the end are the program's, on every system.
#pragma once

#include "platform/wintypes.h"

#ifndef _WIN32
#include <cstdint>

// Line settings. Field order, widths and bit fields as in the Windows record (28 bytes).
struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
static_assert(sizeof(DCB) == 28, "DCB keeps the size of the Windows record");

// Read and write timeouts, in milliseconds.
//  - A read ends when the requested count has arrived, when ReadIntervalTimeout passes between
//    two received bytes (counted from the first byte on), or ReadTotalTimeoutConstant (plus the
//    multiplier per requested byte) after it began, whichever comes first. Zero means unused.
//  - A write ends when all bytes are out, or WriteTotalTimeoutConstant plus the multiplier per
//    byte after it began.
struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD DTR_CONTROL_DISABLE = 0;
inline constexpr DWORD RTS_CONTROL_DISABLE = 0;
inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr DWORD EV_RXCHAR = 0x0001;
inline constexpr DWORD EV_TXEMPTY = 0x0004;

// The failure value of CreateFileA. A null handle counts as failure too.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

// Opens "\\.\COMn" (n from 1 upward, looked up in the COM port map) exclusively for
// synchronous reading and writing. Any other name, an unmapped n, a device that is absent,
// held by another program or refused gives INVALID_HANDLE_VALUE. The handle is an object of
// the layer, never a bare descriptor number.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL SetCommState(HANDLE port, DCB* settings);
BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);
BOOL SetCommMask(HANDLE port, DWORD eventMask);
// Blocks until the bytes are out or the write timeouts end it; *written gets the count sent.
BOOL WriteFile(HANDLE port, const void* data, DWORD count, DWORD* written, void* overlapped);
// Blocks as COMMTIMEOUTS says. Stores only the bytes that arrived, from buffer[0] on, and
// leaves the rest of the buffer as it was; *read gets their count (0 on silence or hang-up).
BOOL ReadFile(HANDLE port, void* buffer, DWORD count, DWORD* read, void* overlapped);
// Releases the port for the next open.
BOOL CloseHandle(HANDLE port);
#endif

// The process-wide handle of a serial port; every open attempt stores its result here.
extern HANDLE g_hPort;

// Port discovery calls this first. Over our own backends it rebuilds the COM port map (and
// forgets which ports were already explained on standard error), so the map holds still for
// one probe and the search that follows, and an adapter plugged in between two searches is
// found by the next one. On Windows the system keeps its COM ports current and this does
// nothing.
void RescanSerialPorts();
