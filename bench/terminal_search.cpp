// Figures of the terminal front end: the program's start-up to its first drawn screen on a
// pseudo-terminal playing an 80 x 24 xterm (the real executable, ten runs), and a complete
// one-port search on the terminal backend against one simulated instrument (total time next to
// 257 ticks of 300 ms, tick lateness, CPU time, peak memory). Prints; asserts nothing.
//   build/bench/bench_terminal_search [PROGRAM]   (the build's instrument-search unless named)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/search_timing.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/terminal_backend.h"
#include "res/resource.h"
#include "tools/instrument-sim/simulator.h"
#include "ui/search_dlg.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::Ms;
using std::chrono::milliseconds;

// The size as winsize lists it: 24 rows, then 80 columns. The pixel sizes are left at zero.
constexpr winsize kXtermSize{24, 80, 0, 0};
// The text the start-up run waits for. Once it appears in the program's output, the first screen
// counts as drawn.
constexpr char kStartButton[] = "[ Начать ]";

// Reads the program's output until `text` appears; false after `limit`.
bool ReadUntil(int master, const std::string& text, milliseconds limit) {
  // Everything read so far is kept, so a text split across two reads is still found.
  std::string seen;
  const Clock::time_point end = Clock::now() + limit;
  char buffer[4096];
  while (Clock::now() < end) {
    pollfd ready{master, POLLIN, 0};
    // Polls in 50 ms steps so the deadline is checked even while the program is silent. A poll
    // timeout (0) or error (-1) just loops.
    if (poll(&ready, 1, 50) <= 0) continue;
    const ssize_t count = read(master, buffer, sizeof buffer);
    // End of file or a read error on the master ends the wait at once with false.
    if (count <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(count));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

// One start-up run. ms is -1 when the start text never appeared within the limit. maxRssMb is the
// child's ru_maxrss (kilobytes on Linux) divided by 1024.
struct StartUp {
  double ms;
  double maxRssMb;  // the program's peak memory
};

// The real executable on a fresh pseudo-terminal, without a display: time to its first screen.
StartUp StartUpOnce(const char* program) {
  int master = -1;
  winsize size = kXtermSize;
  // The clock starts before forkpty, so the fork and the exec count toward the start-up time.
  const Clock::time_point start = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  // In the child, both display variables are removed and TERM is set, so the program is left with
  // the pseudo-terminal. INSTRUMENT_SEARCH_PORTS is set to an empty string before exec.
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TERM", "xterm-256color", 1);
    setenv("INSTRUMENT_SEARCH_PORTS", "", 1);
    execl(program, program, nullptr);
    // Reached only when execl fails. _exit skips the atexit handlers and stdio buffers copied from
    // the parent, and 127 is the shell's status for a command that could not be run.
    _exit(127);
  }
  // Ten seconds at most. If the text never comes, took is still measured but is replaced by -1 in
  // the result.
  const bool drawn = ReadUntil(master, kStartButton, milliseconds(10000));
  const double took = Ms(Clock::now() - start);
  (void)!write(master, "\033", 1);
  // Reads and discards the program's answer to Escape for up to 300 ms. It returns early only if
  // the output contains that word.
  ReadUntil(master, "never", milliseconds(300));
  // SIGTERM ends the child whether or not Escape closed it. wait4 then reaps the child and fills
  // usage with the child's figures; only the peak memory is kept.
  kill(child, SIGTERM);
  rusage usage{};
  wait4(child, nullptr, 0, &usage);
  close(master);
  return {drawn ? took : -1, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The ncurses terminal with a user who presses Enter once the window shows and Escape once the
// search has ended.
class Pilot final : public terminal::Terminal {
 public:
  // Holds a reference, so the CursesTerminal must outlive the Pilot.
  explicit Pilot(terminal::CursesTerminal& screen) : screen_(screen) {}
  terminal::ScreenSize Size() override { return screen_.Size(); }
  void Show(const terminal::ScreenGrid& grid) override {
    screen_.Show(grid);
    // Only the first Show is stamped. WaitForInput takes that stamp as the sign that the window is
    // on screen.
    if (firstShow == Clock::time_point()) firstShow = Clock::now();
  }
  void Bell() override { screen_.Bell(); }
  std::optional<terminal::InputEvent> WaitForInput(std::optional<milliseconds> timeout) override {
    // A null HWND when the application has no main window yet. The start button is looked up in
    // this window.
    const HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : HWND();
    // The steps run on the zero-or-set time points. Calls before the first Show read real input.
    // The first call after it starts the CPU counters and the clock, and answers Enter instead of
    // reading a key.
    if (searchStart == Clock::time_point() && firstShow != Clock::time_point()) {
      cpuThreadStart = CpuSeconds(RUSAGE_THREAD);
      cpuProcessStart = CpuSeconds(RUSAGE_SELF);
      searchStart = Clock::now();
      return terminal::InputEvent{terminal::Key::kEnter};
    }
    // The search counts as ended when the start button is enabled again after Enter. Escape is
    // answered only once, because searchEnd is set here.
    if (searchEnd == Clock::time_point() && searchStart != Clock::time_point() &&
        IsWindowEnabled(GetDlgItem(main, IDC_START))) {
      searchEnd = Clock::now();
      cpuThread = CpuSeconds(RUSAGE_THREAD) - cpuThreadStart;
      cpuProcess = CpuSeconds(RUSAGE_SELF) - cpuProcessStart;
      return terminal::InputEvent{terminal::Key::kEscape};
    }
    // Every other call goes to the real terminal with the caller's timeout, so the backend's waits
    // keep their timing.
    return screen_.WaitForInput(timeout);
  }

  // A default-constructed time point means "not yet". main reads these public fields after the
  // dialog has closed.
  Clock::time_point firstShow;
  Clock::time_point searchStart;
  Clock::time_point searchEnd;
  // Thread figures cover the thread that calls WaitForInput. Process figures cover every thread,
  // the simulator's included.
  double cpuThreadStart = 0;
  double cpuProcessStart = 0;
  double cpuThread = 0;
  double cpuProcess = 0;

 private:
  terminal::CursesTerminal& screen_;
};

}  // namespace

int main(int argc, char** argv) {
  // An argument on the command line replaces the build's default executable.
  const char* programPath = argc > 1 ? argv[1] : IS_PROGRAM_PATH;
  std::vector<double> startUps;
  double programRss = 0;
  // Ten separate start-ups. Only the largest child peak memory is kept.
  for (int i = 0; i < 10; ++i) {
    const StartUp startUp = StartUpOnce(programPath);
    startUps.push_back(startUp.ms);
    programRss = std::max(programRss, startUp.maxRssMb);
  }
  // Sorted so that index 5 gives the upper of the two middle values and back() the maximum. A run
  // that timed out (-1) sorts first.
  std::sort(startUps.begin(), startUps.end());

  // The simulator's port map is put into INSTRUMENT_SEARCH_PORTS before the dialog starts.
  // openTimes is installed as the serial backend, and its Opens() later feeds MeasureTicks.
  sim::Simulator simulator(bench::OneInstrument());
  setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);
  bench::OpenTimes openTimes;
  serial::InstallBackend(&openTimes);

  // An xterm whose output nobody looks at, drained so that drawing never blocks.
  int master = -1;
  int slave = -1;
  winsize size = kXtermSize;
  // The slave side becomes the curses terminal's input and output. The drain thread reads only the
  // master.
  openpty(&master, &slave, nullptr, nullptr, &size);
  std::atomic<bool> done = false;
  // Ends when done is set, or when the master gives end of file or an error. The 50 ms poll bounds
  // how long join waits after done.
  std::thread drain([&] {
    char buffer[4096];
    while (!done) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 50) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    }
  });
  terminal::ChooseUtf8CharacterType();
  // Output gets a dup of the slave, so each FILE owns its own descriptor and closing one stream
  // leaves the other open.
  std::FILE* input = fdopen(slave, "r");
  std::FILE* output = fdopen(dup(slave), "w");
  double backendLateness = 0;
  // screen and pilot outlive the block below, because Restore and the measured fields are used
  // after the backend is gone.
  auto screen = std::make_unique<terminal::CursesTerminal>(input, output, "xterm-256color");
  auto pilot = std::make_unique<Pilot>(*screen);
  {
    // The backend is scoped so that it is destroyed before screen->Restore. The callback handed to
    // it ends the process at once with status 1.
    terminal::TerminalBackend backend(*pilot, [](int) { std::_Exit(1); });
    // CWinApp with m_pMainWnd set lets AfxGetMainWnd, which Pilot calls, find the dialog.
    window::InstallBackend(&backend);
    CWinApp program;
    CSearchDlg dialog;
    program.m_pMainWnd = &dialog;
    // Runs the whole search in this thread and returns after the dialog closes.
    dialog.DoModal();
    window::InstallBackend(nullptr);
    // Read before the backend goes out of scope, and converted to milliseconds as a double.
    backendLateness = std::chrono::duration<double, std::milli>(backend.LargestTickLateness()).count();
  }
  screen->Restore();
  serial::InstallBackend(nullptr);
  // The drain stops only after curses has restored the terminal, so that last output is drained
  // too.
  done = true;
  drain.join();

  // Ticks are measured from the moment Pilot answered Enter.
  const bench::TickFigures ticks = bench::MeasureTicks(openTimes.Opens(), pilot->searchStart);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Of ten sorted runs, index 5 is the sixth. A run that timed out shows as -1 here.
  std::printf("start-up to first screen      median %.1f ms, max %.1f ms (10 runs of the program)\n", startUps[5],
              startUps.back());
  std::printf("complete one-port search      %.3f s (ideal 257 x 300 ms = 77.100 s)\n",
              Ms(pilot->searchEnd - pilot->searchStart) / 1000);
  std::printf("polling ticks seen            %zu (256 expected)\n", ticks.count);
  std::printf("largest tick lateness         %.2f ms behind the 300 ms grid from Start\n", ticks.largestLatenessMs);
  std::printf("largest lateness, backend     %.2f ms after a period's end\n", backendLateness);
  std::printf("longest gap between ticks     %.2f ms\n", ticks.longestGapMs);
  std::printf("CPU, user-interface thread    %.3f s for the search\n", pilot->cpuThread);
  std::printf("CPU, whole process            %.3f s (with the simulator's thread)\n", pilot->cpuProcess);
  std::printf("peak memory (maxrss)          %.1f MB (this process); the program at start-up %.1f MB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0, programRss);
  return 0;
}
