// MessageBeep: the platform's default alert. On Windows it is user32's own (platform/wintypes.h
// brings in <windows.h>). Elsewhere it is ours: the window backend decides how it sounds, and
// tests read how often it rang.
#pragma once

#include "platform/wintypes.h"

#ifndef _WIN32
#include <functional>

inline constexpr UINT MB_OK = 0;

BOOL MessageBeep(UINT type);

// Number of MessageBeep calls since the process started.
long MessageBeepCount();
// What a beep does besides counting (the window backend rings the toolkit's bell).
void SetMessageBeepSink(std::function<void()> sink);
#endif
