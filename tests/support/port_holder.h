// Another program that has a port open without any lock, as a `cat /dev/ttyUSB0` or a script
// does: a real `cat` reading the device, started by the test and ended by its process id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace test_support {

class CatOnPort {
 public:
  // Starts `cat path` with its output thrown away and returns once it has the device open.
  explicit CatOnPort(const std::string& path) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "cat";
    std::string device = path;
    char* argv[] = {program.data(), device.data(), nullptr};
    if (::posix_spawnp(&pid_, "cat", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    struct stat node {};
    if (pid_ > 0 && ::stat(path.c_str(), &node) == 0) WaitUntilOpen(node.st_rdev);
  }
  ~CatOnPort() { End(); }
  CatOnPort(const CatOnPort&) = delete;
  CatOnPort& operator=(const CatOnPort&) = delete;

  bool Holding() const { return holding_; }
  pid_t Pid() const { return pid_; }

  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
  }

 private:
  // cat opens its file right after it starts; its descriptors show when.
  void WaitUntilOpen(dev_t device) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::filesystem::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
    while (!holding_ && std::chrono::steady_clock::now() < giveUp) {
      std::error_code error;
      for (std::filesystem::directory_iterator it(descriptors, error), end; !error && it != end; it.increment(error)) {
        struct stat node {};
        if (::stat(it->path().c_str(), &node) == 0 && S_ISCHR(node.st_mode) && node.st_rdev == device) holding_ = true;
      }
      if (!holding_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace test_support
