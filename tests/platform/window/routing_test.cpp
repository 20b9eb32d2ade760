// Routing tables: the first matching entry takes a message; the rest falls through to the
// default handling, which turns closing into Cancel.
#include <gmock/gmock.h>

#include "tests/platform/window/test_resources.h"

namespace {

using ::testing::ElementsAre;

TEST_F(WindowTest, FirstMatchingEntryTakesTheMessage) {
  CProbeDlg dialog;
  Run(dialog, [](HWND dlg) {
    window::ClickButton(dlg, probe::kTwo);
    window::ClickButton(dlg, probe::kOne);
    // A notification other than BN_CLICKED matches no entry.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(probe::kOne, 1), 0);
    window::PressEscape(dlg);
  });
  EXPECT_THAT(dialog.calls, ElementsAre("two", "one", "cancel"));
}

TEST_F(WindowTest, UnroutedMessagesGetTheDialogDefaults) {
  struct Case {
    const char* name;
    std::function<void(HWND)> send;
    INT_PTR result;
  };
  const Case cases[] = {
      {"WM_CLOSE becomes Cancel", [](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); }, IDCANCEL},
      {"SC_CLOSE becomes WM_CLOSE", [](HWND dlg) { window::ChooseSystemCommand(dlg, SC_CLOSE | 0x3); }, IDCANCEL},
      {"IDOK ends through OnOK", [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, IDOK, 0); }, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg dialog;
    EXPECT_EQ(Run(dialog, c.send), c.result);
  }
}

}  // namespace
