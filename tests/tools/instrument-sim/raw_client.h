// The far end of a simulated line opened by hand, as any terminal program would open it,
// without configuring it: whatever the simulator does not set up shows here.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace test_support {

class RawClient {
 public:
  explicit RawClient(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool IsOpen() const { return fd_ >= 0; }

  bool Write(const std::vector<BYTE>& bytes) {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Bytes that arrive until `count` are in or `timeout` has passed.
  std::vector<BYTE> Read(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<BYTE> got;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (got.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) break;
      BYTE buffer[256];
      const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) {
        hungUp_ = n == 0 || errno == EIO;
        if (hungUp_) break;
        continue;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  // True once a read found the far end gone.
  bool SawHangUp() const { return hungUp_; }

 private:
  int fd_;
  bool hungUp_ = false;
};

}  // namespace test_support
