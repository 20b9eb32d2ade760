// A FIFO in the place of a file, as any user can make one in /run/lock: a plain open of it for
// reading waits for a writer for ever. So that a test of code that must never wait on it fails
// instead of hanging, a rescuer opens its far end once a generous while has passed (and goes on
// trying until the FIFO goes), which ends such a wait, and says so.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace test_support {

class RescuedFifo {
 public:
  explicit RescuedFifo(std::filesystem::path path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0666) == 0;
    rescuer_ = std::thread([this] { Rescue(); });
  }
  ~RescuedFifo() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      gone_ = true;
    }
    wake_.notify_one();
    rescuer_.join();
    std::filesystem::remove(path_);
  }
  RescuedFifo(const RescuedFifo&) = delete;
  RescuedFifo& operator=(const RescuedFifo&) = delete;

  bool Made() const { return made_; }
  // A reader was found waiting on the FIFO and let go.
  bool Rescued() const { return rescued_; }

 private:
  void Rescue() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return gone_; })) return;
    do {
      // Without a reader this fails at once (ENXIO); with one waiting in its open, both opens end.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        rescued_ = true;
        ::close(fd);
      }
    } while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return gone_; }));
  }

  const std::filesystem::path path_;
  bool made_ = false;
  std::atomic<bool> rescued_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool gone_ = false;
  std::thread rescuer_;
};

}  // namespace test_support
