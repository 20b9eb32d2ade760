// Takes the pictures of the window for the documentation: the main window during a search
// against simulated instruments, and the About box over it.
//   xvfb-run -a -s "-screen 0 1024x768x24" is_take_screenshots SCENARIO OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/window_peers.h"
#include "platform/text/codepage1251.h"
#include "res/resource.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"
#include "ui/search_dlg.h"

namespace {

// Writes a PNG named `name` into the directory. It prints the path on stdout when the write works,
// and on failure reports on stderr and returns false, so main can combine the results of both
// pictures.
bool Save(QWidget& widget, const QDir& directory, const char* name) {
  const QString path = directory.filePath(QString::fromLatin1(name));
  if (!widget.grab().save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
  }
  std::printf("%s\n", path.toLocal8Bit().constData());
  return true;
}

// Goes from the HWND to its window and then to its dialog peer's widget with no null check, so the
// dialog must already have a Qt peer.
qt_window::DialogWidget& Widget(HWND dialog) { return *qt_window::DialogPeerOf(*window::WindowOf(dialog))->widget; }

// Waits until the log shows `utf8`, at most `timeoutMs`.
bool WaitForLogText(HWND dialog, const char* utf8, int timeoutMs) {
  // The log text is held in CP1251, so the UTF-8 needle is converted before searching.
  const std::string wanted = Utf8ToCp1251(utf8);
  return QTest::qWaitFor(
      [&] { return window::WindowOf(GetDlgItem(dialog, IDC_LOG))->Text().find(wanted) != std::string_view::npos; },
      timeoutMs);
}

}  // namespace

// Exit status is 2 for wrong arguments, and 1 for an unreadable or invalid scenario or for a
// picture that was not saved.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCENARIO OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  QFile scenarioFile(QString::fromLocal8Bit(argv[1]));
  if (!scenarioFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  const auto scenario = sim::ParseScenario(scenarioFile.readAll().toStdString(), &error);
  if (!scenario) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  sim::Simulator simulator(*scenario);
  // Set before the search dialog exists, so its port lookup finds the simulator's ports.
  setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);

  // Qt sees only the program name, not SCENARIO and OUTPUT_DIR.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  qt_window::PrepareApplication();
  qt_window::QtBackend backend;
  window::InstallBackend(&backend);
  const QDir output(QString::fromLocal8Bit(argv[2]));

  CWinApp program;
  CSearchDlg dialog;
  program.m_pMainWnd = &dialog;
  bool saved = false;
  // A zero-delay shot runs only once DoModal's event loop is running, when the dialog's window
  // exists.
  QTimer::singleShot(0, [&] {
    HWND main = dialog.m_hWnd;
    if (!QTest::qWaitForWindowExposed(&Widget(main))) std::fprintf(stderr, "the window did not show\n");
    window::ClickButton(main, IDC_START);
    // The error line of the second instrument comes with the tick of its address.
    const bool searched = WaitForLogText(main, "Прибор не готов", 20000);
    QTest::qWait(700);
    // The main picture is taken only if the awaited log line appeared.
    saved = searched && Save(Widget(main), output, "main-window.png");
    // Armed before the About command, so it fires while the box is the active modal widget. It
    // saves the box and closes it with Escape, letting the Exit click that follows reach the main
    // window.
    QTimer::singleShot(300, [&] {
      if (auto* about = dynamic_cast<qt_window::DialogWidget*>(QApplication::activeModalWidget())) {
        // Save runs first, so the About picture is written even when the main one failed. If no
        // modal DialogWidget is found, `saved` keeps its earlier value.
        saved = Save(*about, output, "about-box.png") && saved;
        window::PressEscape(about->Dialog());
      }
    });
    window::ChooseSystemCommand(main, IDM_ABOUT);
    window::ClickButton(main, IDC_EXIT);
  });
  dialog.DoModal();
  window::InstallBackend(nullptr);
  // Exit status is 0 only if every saved picture was written.
  return saved ? 0 : 1;
}
