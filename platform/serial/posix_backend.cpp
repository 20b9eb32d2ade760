// The backend that serves the program: COM numbers mapped to terminal devices.
#include "platform/serial/serial_backend.h"

namespace serial {

namespace {

class PosixBackendImpl final : public Backend {
 public:
  void Rescan() override {}
  std::unique_ptr<Port> Open(int) override { return nullptr; }
};

}  // namespace

Backend& PosixBackend() {
  static PosixBackendImpl backend;
  return backend;
}

}  // namespace serial
