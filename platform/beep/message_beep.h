// MessageBeep: the platform's default alert. The window backend decides how it sounds;
// tests read how often it rang.
#pragma once

#include <functional>

#include "platform/wintypes.h"

inline constexpr UINT MB_OK = 0;

BOOL MessageBeep(UINT type);

// Number of MessageBeep calls since the process started.
long MessageBeepCount();
// What a beep does besides counting (the window backend rings the toolkit's bell).
void SetMessageBeepSink(std::function<void()> sink);
