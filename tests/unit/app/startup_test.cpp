// Start-up: the application object runs the main window modally once and then lets the
// process end, whichever way the window was closed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/search_app.h"
#include "platform/beep/message_beep.h"
#include "platform/serial/fake_device.h"
#include "platform/window/headless/headless_backend.h"
#include "res/resource.h"
#include "ui/search_dlg.h"

namespace {

// Each test gets a headless window backend and a fake serial device; installed_ is declared after
// device_, so it binds a device that already exists and is destroyed before that device.
class StartupTest : public ::testing::Test {
 protected:
  window::HeadlessBackend windows_;
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
};

// Whichever of the five ways closes the main window, InitInstance returns false, so no message
// loop follows. One more modal run is counted, the main window pointer is cleared and the window
// itself is gone.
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
         // Start is clicked first and focus then moves to Exit, so Enter is pressed with Exit as
         // the focused button; the window still has to close.
         window::ClickButton(dlg, IDC_START);
         SetFocus(GetDlgItem(dlg, IDC_EXIT));
         window::PressEnter(dlg);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchApp app;
    HWND mainWindow = nullptr;
    // The script runs inside the next modal run. It keeps the dialog handle so that, once
    // InitInstance has returned, the test can check that the window was destroyed.
    windows_.PushModalScript([&](HWND dlg) {
      mainWindow = dlg;
      EXPECT_EQ(AfxGetMainWnd(), CWnd::FromHandle(dlg));
      c.close(dlg);
    });
    // The backend lives across loop iterations, so the run count is compared with the count taken
    // before this case.
    const int runs = windows_.ModalRuns();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(windows_.ModalRuns(), runs + 1);
    EXPECT_EQ(windows_.AbandonedRuns(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_FALSE(window::HasPendingTicks());
  }
}

TEST_F(StartupTest, EntryRoutineRunsTheMainWindowOnceAndExits) {
  CSearchApp app;
  windows_.PushModalScript([](HWND dlg) { window::PressEscape(dlg); });
  EXPECT_EQ(AfxWinMain(), 0);
  EXPECT_EQ(windows_.ModalRuns(), 1);
  EXPECT_EQ(windows_.AbandonedRuns(), 0);
}

TEST_F(StartupTest, HelpKeyReachesTheApplicationsHelpHandler) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CWinApp>()> make;
    long beeps;  // the Help handler has no help file to show and beeps
  };
  const Case cases[] = {
      {"the program's application routes Help", [] { return std::make_unique<CSearchApp>(); }, 1},
      {"a bare application routes nothing", [] { return std::make_unique<CWinApp>(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CWinApp> app = c.make();
    CSearchDlg dialog;
    app->m_pMainWnd = &dialog;
    windows_.PushModalScript([&](HWND dlg) {
      const long before = MessageBeepCount();
      window::PressHelpKey(dlg);
      EXPECT_EQ(MessageBeepCount() - before, c.beeps);
      // The Help key must not end the dialog; Escape then closes it, which is why DoModal returns
      // IDCANCEL in both cases.
      EXPECT_FALSE(window::WindowOf(dlg)->IsEnding());
      window::PressEscape(dlg);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
}

}  // namespace
