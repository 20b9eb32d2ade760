// Keys and clicks: Enter, Escape, focus, and input to windows that cannot take it.
#include <gmock/gmock.h>

#include "tests/platform/window/test_resources.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST_F(WindowTest, FocusStartsOnTheFirstEnabledTabStop) {
  struct Case {
    const char* name;
    std::function<void(CProbeDlg&)> init;
    int focus;
  };
  // Focus is chosen after onInit runs, so a button disabled there is skipped and the next tab stop
  // takes the focus.
  const Case cases[] = {
      {"first button", nullptr, probe::kOne},
      {"first button disabled", [](CProbeDlg& d) { d.GetDlgItem(probe::kOne)->EnableWindow(FALSE); }, probe::kTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg dialog;
    dialog.onInit = c.init;
    Run(dialog, [&](HWND dlg) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.focus));
      window::PressEscape(dlg);
    });
  }
}

TEST_F(WindowTest, EnterClicksTheFocusedOrElseTheDefaultButton) {
  struct Case {
    const char* name;
    std::function<void(HWND)> prepare;
    std::vector<std::string> calls;  // what Enter did
  };
  // calls lists what Enter triggered; an empty list means the key was dropped or taken by the
  // focused control.
  const Case cases[] = {
      {"focus on the default button", nullptr, {"one"}},
      {"focus on another push button", [](HWND dlg) { SetFocus(GetDlgItem(dlg, probe::kTwo)); }, {"two"}},
      {"focused button disabled: the default button",
       [](HWND dlg) {
         SetFocus(GetDlgItem(dlg, probe::kTwo));
         EnableWindow(GetDlgItem(dlg, probe::kTwo), FALSE);
       },
       {"one"}},
      {"no focus and the default button disabled",
       [](HWND dlg) { EnableWindow(GetDlgItem(dlg, probe::kOne), FALSE); },
       {}},
      {"a multiline edit that wants Enter has the focus",
       [](HWND dlg) { SetFocus(GetDlgItem(dlg, probe::kEdit)); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg dialog;
    Run(dialog, [&](HWND dlg) {
      if (c.prepare) c.prepare(dlg);
      window::PressEnter(dlg);
      // The button handlers only record, so Enter never ends the dialog in these cases and the
      // Escape below is still taken.
      EXPECT_FALSE(window::WindowOf(dlg)->IsEnding());
      EXPECT_THAT(Probe(dlg).calls, ElementsAreArray(c.calls));
      window::PressEscape(dlg);
    });
  }
}

TEST_F(WindowTest, DisablingTheFocusedButtonLeavesNoFocus) {
  CProbeDlg dialog;
  // kOne disables itself when clicked; while it has the focus this leaves the dialog with no
  // focus.
  dialog.onOne = [](CProbeDlg& self) { self.GetDlgItem(probe::kOne)->EnableWindow(FALSE); };
  Run(dialog, [](HWND dlg) {
    // A click moves the focus to the clicked button.
    window::ClickButton(dlg, probe::kTwo);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, probe::kTwo));
    window::ClickButton(dlg, probe::kOne);
    EXPECT_EQ(GetFocus(), nullptr);
    // The default button is the one that disabled itself: Enter does nothing, and a click
    // on a disabled button neither.
    window::PressEnter(dlg);
    window::ClickButton(dlg, probe::kOne);
    EXPECT_THAT(Probe(dlg).calls, ElementsAre("two", "one"));
    // Focus cannot go to a disabled control.
    EXPECT_EQ(SetFocus(GetDlgItem(dlg, probe::kOne)), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    window::PressEscape(dlg);
  });
}

TEST_F(WindowTest, EndingDialogTakesNoFurtherInput) {
  CProbeDlg dialog;
  Run(dialog, [](HWND dlg) {
    // Once Escape has started the end, the click, the Enter and the second Escape are all dropped,
    // so only "cancel" is recorded.
    window::PressEscape(dlg);
    window::ClickButton(dlg, probe::kOne);
    window::PressEnter(dlg);
    window::PressEscape(dlg);
  });
  EXPECT_THAT(dialog.calls, ElementsAre("cancel"));
}

}  // namespace
