// Window and dialog procedures: a dialog run with a plain dialog procedure (no class-library
// object) gets its messages and its init parameter, and a window procedure put in a control's
// place sees its messages first and passes them on.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/platform/window/test_resources.h"

namespace {

using ::testing::ElementsAre;

inline constexpr UINT kAsk = WM_USER + 5;

struct Record {
  std::vector<std::string> seen;
};

Record& RecordOf(HWND dialog) { return *reinterpret_cast<Record*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

INT_PTR CALLBACK RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      RecordOf(dialog).seen.push_back("init");
      return TRUE;
    case WM_COMMAND:
      RecordOf(dialog).seen.push_back("command " + std::to_string(LOWORD(wParam)));
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 42);
      return TRUE;
    case kAsk:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 77);
      return TRUE;
    case WM_NCDESTROY:
      RecordOf(dialog).seen.push_back("gone");
      return FALSE;
    default:
      return FALSE;
  }
}

TEST_F(WindowTest, PlainDialogProcedureGetsItsMessagesAndInitParameter) {
  Record record;
  windows_.PushModalScript([](HWND dlg) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, probe::kOne)) << "TRUE from WM_INITDIALOG focuses the first tab stop";
    window::ClickButton(dlg, probe::kTwo);
    EXPECT_EQ(SendMessageA(dlg, kAsk, 0, 0), 77) << "a handled message returns DWLP_MSGRESULT";
    EXPECT_EQ(SendMessageA(dlg, WM_USER + 6, 0, 0), 0) << "an unhandled one gets the default";
    // The dialog manager turns closing into Cancel for the procedure.
    SendMessageA(dlg, WM_CLOSE, 0, 0);
  });
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(probe::kDialog), nullptr,
                                         RecordingProcedure, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(result, 42);
  EXPECT_THAT(record.seen, ElementsAre("init", "command 11", "command 2", "gone"));
}

int g_positionsSeen = 0;

// Keeps the control's previous procedure in GWLP_USERDATA and passes every message on to it.
LRESULT CALLBACK CountingProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PBM_SETPOS) ++g_positionsSeen;
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(control, GWLP_USERDATA));
  return CallWindowProcA(previous, control, message, wParam, lParam);
}

TEST_F(WindowTest, ProcedurePutInAControlsPlaceSeesItsMessagesFirst) {
  CProbeDlg dialog;
  HWND progress = nullptr;
  Run(dialog, [&](HWND dlg) {
    progress = GetDlgItem(dlg, probe::kProgress);
    g_positionsSeen = 0;
    const LONG_PTR previous = SetWindowLongPtrA(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure));
    ASSERT_NE(previous, 0);
    SetWindowLongPtrA(progress, GWLP_USERDATA, previous);
    SendMessageA(progress, PBM_SETPOS, 30, 0);
    EXPECT_EQ(g_positionsSeen, 1);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 30) << "the progress bar's own procedure still runs";
    EXPECT_EQ(SetWindowLongPtrA(progress, DWLP_USER, 5), 0) << "a control has no dialog values";
    EXPECT_EQ(GetWindowLongPtrA(progress, DWLP_USER), 0);
    window::PressEscape(dlg);
  });
  EXPECT_EQ(GetWindowLongPtrA(progress, GWLP_USERDATA), 0) << "the window is gone";
  EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 10, 0), 0);
  EXPECT_EQ(g_positionsSeen, 1);
}

}  // namespace
