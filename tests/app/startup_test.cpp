// Start-up: the application object runs the main window modally once and then lets the
// process end, whichever way the window was closed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/search_app.h"
#include "platform/beep/message_beep.h"
#include "platform/serial/fake/fake_device.h"
#include "platform/window/headless/headless_backend.h"
#include "res/resource.h"
#include "tests/support/cp1251_matchers.h"
#include "ui/search_dlg.h"

namespace {

// Each test gets a headless window backend and a fake serial device. installed_ is declared after
// device_, so it is built after the device it holds and destroyed before it.
class StartupTest : public ::testing::Test {
 protected:
  window::HeadlessBackend windows_;
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
};

// Every way of closing the main window must end start-up the same way. InitInstance returns false,
// as MFC applications do to end without a message loop, with m_pMainWnd cleared, the dialog
// destroyed and no timer tick pending.
TEST_F(StartupTest, InitInstanceReturnsFalseAfterEachWayOut) {
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"Exit", [](HWND dlg) { window::ClickButton(dlg, IDC_EXIT); }},
      {"OK", [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
      {"Escape", [](HWND dlg) { window::PressEscape(dlg); }},
      {"close button or system-menu Close", [](HWND dlg) { window::ChooseSystemCommand(dlg, SC_CLOSE); }},
      {"Enter after Start disabled nothing, Exit focused",
       [](HWND dlg) {
         // A search is started first, so closing through the focused Exit button must also stop
         // its timer, which HasPendingTicks checks.
         window::ClickButton(dlg, IDC_START);
         SetFocus(GetDlgItem(dlg, IDC_EXIT));
         window::PressEnter(dlg);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchApp app;
    HWND mainWindow = nullptr;
    // The script runs inside the next modal loop with the dialog's handle; the main window must
    // already be registered by then.
    windows_.PushModalScript([&](HWND dlg) {
      mainWindow = dlg;
      EXPECT_EQ(AfxGetMainWnd(), CWnd::FromHandle(dlg));
      c.close(dlg);
    });
    // windows_ is shared by all cases, so the run count is compared with its value from before
    // this case.
    const int runs = windows_.ModalRuns();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(windows_.ModalRuns(), runs + 1);
    EXPECT_EQ(windows_.AbandonedRuns(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_FALSE(window::HasPendingTicks());
  }
}

// AfxWinMain drives the same start-up and returns 0 once Escape closes the window.
TEST_F(StartupTest, EntryRoutineRunsTheMainWindowOnceAndExits) {
  CSearchApp app;
  windows_.PushModalScript([](HWND dlg) { window::PressEscape(dlg); });
  EXPECT_EQ(AfxWinMain(), 0);
  EXPECT_EQ(windows_.ModalRuns(), 1);
  EXPECT_EQ(windows_.AbandonedRuns(), 0);
}

// F1 must do what the About command does: stop a running search with a line in the log, then open
// the About box. A bare CWinApp does neither.
TEST_F(StartupTest, HelpKeyOpensTheAboutBoxAsTheAboutCommandDoes) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CWinApp>()> make;
    int ticks;           // -1: no search; else F1 comes after this many ticks of a search
    int aboutRuns;       // About boxes that F1 opens
    const char* logged;  // what F1 adds to the log
  };
  const auto searchApp = [] { return std::make_unique<CSearchApp>(); };
  const Case cases[] = {
      {.name = "idle: the About command's stop line, then the box",
       .make = searchApp,
       .ticks = -1,
       .aboutRuns = 1,
       .logged = "Поиск остановлен, порт COM0, сетевой номер 0\r\n"},
      {.name = "during a search: stopped at the next address, then the box",
       .make = searchApp,
       .ticks = 2,
       .aboutRuns = 1,
       .logged = "Поиск остановлен, порт COM1, сетевой номер 2\r\n"},
      {.name = "a bare application routes Help nowhere",
       .make = [] { return std::make_unique<CWinApp>(); },
       .ticks = -1,
       .aboutRuns = 0,
       .logged = ""},
  };
  // Port 1 answers, so after two timer ticks of a search the stop line names COM1 and network
  // number 2.
  device_.SetPresence(1, serial::FakeDevice::Presence::kPresent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CWinApp> app = c.make();
    CSearchDlg dialog;
    app->m_pMainWnd = &dialog;
    windows_.PushModalScript([&](HWND dlg) {
      const auto log = [dlg] { return std::string(window::WindowOf(GetDlgItem(dlg, IDC_LOG))->Text()); };
      if (c.ticks >= 0) window::ClickButton(dlg, IDC_START);
      for (int i = 0; i < c.ticks; ++i) windows_.FireTimer(dlg, SEARCH_TIMER_ID);
      const std::string before = log();
      const long beeps = MessageBeepCount();
      int aboutRuns = 0;
      if (c.aboutRuns > 0) {
        // This script is queued before F1, so it becomes the About box's modal loop; pressing F1
        // inside the box checks that Help is not re-entered.
        windows_.PushModalScript([&](HWND about) {
          ++aboutRuns;
          const std::string inBox = log();
          const int runs = windows_.ModalRuns();
          window::PressHelpKey(about);
          EXPECT_EQ(windows_.ModalRuns(), runs) << "F1 in the About box opens no second box";
          EXPECT_EQ(log(), inBox) << "nor stops the search a second time";
          window::PressEscape(about);
        });
      }
      window::PressHelpKey(dlg);
      EXPECT_EQ(aboutRuns, c.aboutRuns);
      // Only the expected line is appended, compared as code page 1251 text, and what the log held
      // before stays unchanged.
      EXPECT_THAT(log().substr(before.size()), test_support::Cp1251Eq(c.logged));
      EXPECT_EQ(log().substr(0, before.size()), before);
      EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      EXPECT_EQ(MessageBeepCount(), beeps) << "Help is no alert";
      EXPECT_FALSE(window::WindowOf(dlg)->IsEnding());
      window::PressEscape(dlg);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(windows_.AbandonedRuns(), 0);
  }
}

}  // namespace
