#include "platform/window/backend.h"

#include "platform/beep/message_beep.h"

namespace window {
namespace {

Backend* g_backend = nullptr;

}  // namespace

void InstallBackend(Backend* backend) {
  g_backend = backend;
  // MessageBeep rings whatever backend serves the windows at that moment.
  SetMessageBeepSink([] {
    if (g_backend) g_backend->Beep();
  });
}

Backend* CurrentBackend() { return g_backend; }

}  // namespace window
