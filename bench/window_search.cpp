// Figures of the real window: start-up to the first painted window, a complete one-port
// search against one simulated instrument (total time next to 257 ticks of 300 ms, tick
// lateness against the ideal grid, CPU time), and peak memory. Prints; asserts nothing.
//   xvfb-run -a -s "-screen 0 1024x768x24" bench_window_search     (or QT_QPA_PLATFORM=offscreen)
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/search_timing.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/window_peers.h"
#include "res/resource.h"
#include "tools/instrument-sim/simulator.h"
#include "ui/search_dlg.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::Ms;

// Stamps the time of the first paint event on whatever it is installed on. It always lets the
// event through, because the base eventFilter returns false.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      at = Clock::now();
    }
    return QObject::eventFilter(watched, event);
  }
  bool painted = false;
  Clock::time_point at;
};

}  // namespace

int main(int argc, char** argv) {
  // Taken before anything else, so start-up to first paint includes the simulator, the Qt
  // application and the backend.
  const Clock::time_point processStart = Clock::now();
  (void)argc;
  // The simulator's port map goes into the environment, and openTimes serves as the serial
  // backend, as in the terminal bench.
  sim::Simulator simulator(bench::OneInstrument());
  setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);
  bench::OpenTimes openTimes;
  serial::InstallBackend(&openTimes);

  // QApplication keeps its argument count by reference, so the count must outlive the application.
  // Only the program name is passed on to Qt.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  qt_window::PrepareApplication();
  qt_window::QtBackend backend;
  window::InstallBackend(&backend);

  CWinApp program;
  CSearchDlg dialog;
  program.m_pMainWnd = &dialog;
  FirstPaint firstPaint;
  Clock::time_point searchStart;
  Clock::time_point searchEnd;
  double cpuThreadStart = 0;
  double cpuProcessStart = 0;
  double cpuThread = 0;
  double cpuProcess = 0;
  // The zero-delay single shot runs once DoModal's event loop is running, when the dialog's widget
  // can be looked up.
  QTimer::singleShot(0, [&] {
    HWND main = dialog.m_hWnd;
    qt_window::DialogWidget& widget = *qt_window::DialogPeerOf(*window::WindowOf(main))->widget;
    widget.installEventFilter(&firstPaint);
    // qWaitFor keeps processing events while it waits, so the paint can happen inside this
    // callback. Ten seconds at most.
    if (!QTest::qWaitFor([&] { return firstPaint.painted; }, 10000)) std::fprintf(stderr, "no paint\n");
    auto* start = static_cast<QPushButton*>(qt_window::ControlWidgetOf(*window::WindowOf(GetDlgItem(main, IDC_START))));
    cpuThreadStart = CpuSeconds(RUSAGE_THREAD);
    cpuProcessStart = CpuSeconds(RUSAGE_SELF);
    searchStart = Clock::now();
    window::ClickButton(main, IDC_START);
    // Waits up to 200 s, well over the ideal 77.1 s. The start button being enabled again marks
    // the end of the search.
    if (!QTest::qWaitFor([&] { return start->isEnabled(); }, 200000)) std::fprintf(stderr, "search did not end\n");
    searchEnd = Clock::now();
    cpuThread = CpuSeconds(RUSAGE_THREAD) - cpuThreadStart;
    cpuProcess = CpuSeconds(RUSAGE_SELF) - cpuProcessStart;
    // Clicking Exit lets DoModal return. The backends are then removed and the figures printed.
    window::ClickButton(main, IDC_EXIT);
  });
  dialog.DoModal();
  window::InstallBackend(nullptr);
  serial::InstallBackend(nullptr);

  const bench::TickFigures ticks = bench::MeasureTicks(openTimes.Opens(), searchStart);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("platform                      %s\n", QGuiApplication::platformName().toLocal8Bit().constData());
  std::printf("start-up to first paint       %.1f ms\n", Ms(firstPaint.at - processStart));
  std::printf("complete one-port search      %.3f s (ideal 257 x 300 ms = 77.100 s)\n",
              Ms(searchEnd - searchStart) / 1000);
  std::printf("polling ticks seen            %zu (256 expected)\n", ticks.count);
  std::printf("largest tick lateness         %.2f ms behind the 300 ms grid from Start\n", ticks.largestLatenessMs);
  std::printf("longest gap between ticks     %.2f ms\n", ticks.longestGapMs);
  std::printf("CPU, user-interface thread    %.3f s for the search\n", cpuThread);
  std::printf("CPU, whole process            %.3f s (with the simulator's thread)\n", cpuProcess);
  std::printf("peak memory (maxrss)          %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
