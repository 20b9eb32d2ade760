/*
 * Counts every MessageBeep call and, when a sink is set, runs it after counting; the call always
 * reports success.
 */
#include "platform/beep/message_beep.h"

#include <utility>

namespace {
long g_beeps = 0;
std::function<void()>& Sink() {
  static std::function<void()> sink;
  return sink;
}
}  // namespace

BOOL MessageBeep(UINT) {
  ++g_beeps;
  if (Sink()) Sink()();
  return TRUE;
}

long MessageBeepCount() { return g_beeps; }

void SetMessageBeepSink(std::function<void()> sink) { Sink() = std::move(sink); }
