// What the look for other holders of a port costs: the scan makes it before its one open of a
// port, and the window's opens, one for every exchange, make it when the watch on the port's
// node asks for it (holder_watch.h). Prints the machine's processes and descriptors, and the
// time of the look alone and of a whole open and close of a pseudo-terminal without and with
// the watch, back to back and paced 100 ms apart as a search's exchanges are (the kernel's and
// the processor's caches are cold again by then). Passes or fails nothing; run it under
// bench/machine_load for a busy machine.
//
//   bench_port_look [runs, default 200; a tenth of them paced]
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/serial/device_holders.h"
#include "platform/serial/holder_watch.h"
#include "platform/serial/terminal_device.h"
#include "platform/serial/uucp_lock.h"

namespace {

namespace fs = std::filesystem;

struct Census {
  int processes = 0;
  int withDescriptors = 0;
  long descriptors = 0;
};

// What the look walks through (as this user sees it).
Census TakeCensus() {
  Census census;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    ++census.processes;
    std::error_code unreadable;
    const auto count = std::distance(fs::directory_iterator(it->path() / "fd", unreadable), fs::directory_iterator());
    if (unreadable || count == 0) continue;
    ++census.withDescriptors;
    census.descriptors += count;
  }
  return census;
}

double Percentile(std::vector<double> values, double percent) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(percent / 100.0 * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

template <typename Action>
std::vector<double> Times(int count, std::chrono::milliseconds pause, Action&& action) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(pause);
    const auto start = std::chrono::steady_clock::now();
    action();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return ms;
}

void PrintRow(const char* name, const std::vector<double>& ms) {
  std::printf("%-38s %8.3f %8.3f %8.3f\n", name, Percentile(ms, 50), Percentile(ms, 90),
              *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  int master = -1, slave = -1;
  char name[128] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("bench_port_look: openpty");
    return 1;
  }
  struct stat node {};
  ::stat(name, &node);
  const Census census = TakeCensus();
  std::printf("/proc: %d processes, %d with descriptors this user can list, %ld descriptors in all.\n",
              census.processes, census.withDescriptors, census.descriptors);
  const int paced = std::max(1, count / 10);
  std::printf("%d runs back to back, %d paced; times in ms.\n\n%-38s %8s %8s %8s\n", count, paced, "case", "median",
              "p90", "max");
  const auto look = [&] { serial::FindOtherHolder(node.st_rdev); };
  const auto lockDirectories = serial::DefaultLockDirectories();
  const auto openAndClose = [&] {
    const serial::OpenedTerminal opened = serial::OpenTerminalExclusively(name, lockDirectories, "/dev");
    if (opened.fd >= 0) serial::CloseTerminal(opened);
  };
  serial::HolderWatch watch;
  const auto watchedOpenAndClose = [&] {
    const serial::OpenedTerminal opened = serial::OpenTerminalExclusively(name, lockDirectories, "/dev", &watch);
    if (opened.fd >= 0) serial::CloseTerminal(opened);
  };
  constexpr std::chrono::milliseconds kBackToBack{0};
  constexpr std::chrono::milliseconds kExchangePace{100};
  PrintRow("look, back to back", Times(count, kBackToBack, look));
  PrintRow("look, 100 ms apart", Times(paced, kExchangePace, look));
  PrintRow("open and close, back to back", Times(count, kBackToBack, openAndClose));
  PrintRow("open and close, 100 ms apart", Times(paced, kExchangePace, openAndClose));
  watchedOpenAndClose();  // the search's first open, which looks in full
  PrintRow("watched open and close, back to back", Times(count, kBackToBack, watchedOpenAndClose));
  PrintRow("watched open and close, 100 ms apart", Times(paced, kExchangePace, watchedOpenAndClose));
  ::close(slave);
  ::close(master);
  return 0;
}
