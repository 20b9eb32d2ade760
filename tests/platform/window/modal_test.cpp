// Modal runs: the owner is disabled while a dialog runs on it, runs nest, and a run that
// cannot be made fails with -1 without a window.
#include <gmock/gmock.h>

#include "tests/platform/window/test_resources.h"

namespace {

TEST_F(WindowTest, OwnerIsDisabledWhileANestedDialogRuns) {
  struct Case {
    const char* name;
    bool ownerDisabledBefore;
    bool explicitParent;
  };
  const Case cases[] = {
      {"owner is the main window", false, false},
      {"owner given as parent", false, true},
      {"an owner already disabled stays disabled", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWinApp app;
    CProbeDlg main;
    app.m_pMainWnd = &main;
    INT_PTR nestedResult = 0;
    // Runs a nested box from inside main's handler for kOne; the pushed script drives that nested
    // run.
    main.onOne = [&](CProbeDlg& self) {
      if (c.ownerDisabledBefore) self.EnableWindow(FALSE);
      CProbeDlg box(probe::kBox, c.explicitParent ? &self : nullptr);
      windows_.PushModalScript([&](HWND boxWindow) {
        EXPECT_FALSE(IsWindowEnabled(self.m_hWnd));
        // Input to the disabled owner is dropped.
        window::ClickButton(self.m_hWnd, probe::kTwo);
        window::PressEnter(boxWindow);
      });
      nestedResult = box.DoModal();
      // After the box ends, the owner is enabled again only if it was enabled before the box
      // began.
      EXPECT_EQ(IsWindowEnabled(self.m_hWnd) != FALSE, !c.ownerDisabledBefore);
      // Re-enabled so the Escape that follows reaches main in every case.
      self.EnableWindow(TRUE);
    };
    Run(main, [](HWND dlg) {
      window::ClickButton(dlg, probe::kOne);
      window::PressEscape(dlg);
    });
    EXPECT_EQ(nestedResult, IDOK);
    // No "two" appears: the click sent to the owner while it was disabled was dropped.
    EXPECT_THAT(main.calls, ::testing::ElementsAre("one", "cancel"));
    // Zero abandoned runs means that both the box and main ended through EndDialog.
    EXPECT_EQ(windows_.AbandonedRuns(), 0);
  }
}

TEST_F(WindowTest, RunThatCannotBeMadeFailsWithoutAWindow) {
  {
    CProbeDlg missing(probe::kMissing);
    // A dialog whose template cannot be found returns -1 and leaves m_hWnd empty.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(missing.m_hWnd, nullptr);
  }
  window::InstallBackend(nullptr);
  CProbeDlg noBackend;
  EXPECT_EQ(noBackend.DoModal(), -1);
  // The backend is put back so the later calls and the other tests have it again.
  window::InstallBackend(&windows_);
  // ModalRuns stays 0 because neither failed run reached its loop.
  EXPECT_EQ(windows_.ModalRuns(), 0);
}

TEST_F(WindowTest, DialogEndedDuringInitialisationRunsNoLoop) {
  CProbeDlg dialog;
  // EndDialog during initialisation makes DoModal return its 7 without entering a loop.
  dialog.onInit = [](CProbeDlg& self) { self.EndDialog(7); };
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(windows_.ModalRuns(), 0);
}

TEST_F(WindowTest, LoopLeftWithoutEndDialogFailsTheRun) {
  CProbeDlg dialog;
  // Nothing here calls EndDialog, so the loop is left without one: the run returns -1, counts as
  // abandoned and leaves no handle.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(windows_.AbandonedRuns(), 1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
