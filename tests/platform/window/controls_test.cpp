// Controls: the progress bar's messages, data exchange with the edit, the system menu.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/platform/window/test_resources.h"

namespace {

// One message sent to the progress bar and the value it must return.
struct ProgressMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;  // what the message returns
};

TEST_F(WindowTest, ProgressBarMessages) {
  struct Case {
    const char* name;
    std::vector<ProgressMessage> messages;
    window::ProgressState after;
  };
  // The after values are low, high, pos, step, and a dialog starts at 0, 100, 0, 10. SETRANGE and
  // SETSTEP return the previous range and step, while SETPOS and STEPIT return the previous
  // position. For example, 150 is clamped to 100, so the next SETPOS returns 100.
  const Case cases[] = {
      {"initial state", {}, {0, 100, 0, 10}},
      {"range returns the previous one",
       {{PBM_SETRANGE, 0, MAKELPARAM(0, 512), MAKELPARAM(0, 100)}, {PBM_SETSTEP, 1, 0, 10}},
       {0, 512, 0, 1}},
      {"range of 2048 in the high word", {{PBM_SETRANGE, 0, LPARAM{8} << 24, MAKELPARAM(0, 100)}}, {0, 2048, 0, 10}},
      {"position clamped to the range", {{PBM_SETPOS, 150, 0, 0}, {PBM_SETPOS, 5, 0, 100}}, {0, 100, 5, 10}},
      {"a narrower range clamps the position",
       {{PBM_SETPOS, 80, 0, 0}, {PBM_SETRANGE, 0, MAKELPARAM(0, 50), MAKELPARAM(0, 100)}},
       {0, 50, 50, 10}},
      {"step returns the previous position",
       {{PBM_SETSTEP, 1, 0, 10}, {PBM_STEPIT, 0, 0, 0}, {PBM_STEPIT, 0, 0, 1}},
       {0, 100, 2, 1}},
      {"past the maximum it starts over",
       {{PBM_SETRANGE, 0, MAKELPARAM(0, 10), MAKELPARAM(0, 100)},
        {PBM_SETSTEP, 4, 0, 10},
        {PBM_SETPOS, 8, 0, 0},
        {PBM_STEPIT, 0, 0, 8}},
       {0, 10, 2, 4}},
      {"range 0 to 0 stays empty",
       {{PBM_SETRANGE, 0, MAKELPARAM(0, 0), MAKELPARAM(0, 100)}, {PBM_SETSTEP, 1, 0, 10}, {PBM_STEPIT, 0, 0, 0}},
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so no progress state carries over from the case before.
    CProbeDlg dialog;
    Run(dialog, [&](HWND dlg) {
      HWND progress = GetDlgItem(dlg, probe::kProgress);
      for (const ProgressMessage& m : c.messages) {
        EXPECT_EQ(SendMessageA(progress, m.message, m.wParam, m.lParam), m.result) << "message " << m.message;
      }
      const window::ProgressState& state = window::WindowOf(progress)->Progress();
      EXPECT_EQ(state.low, c.after.low);
      EXPECT_EQ(state.high, c.after.high);
      EXPECT_EQ(state.pos, c.after.pos);
      EXPECT_EQ(state.step, c.after.step);
      // PBM_GETPOS must agree with the stored state, not only the recorded fields.
      EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), c.after.pos);
      window::PressEscape(dlg);
    });
  }
}

// The window calls take UTF-16, which ends at a zero: a zero byte is left out of what the
// control shows, and everything after it follows, the line break and Cyrillic included.
TEST_F(WindowTest, DataExchangeLeavesZeroBytesOutAndKeepsTheRest) {
  // The length-taking constructor keeps the zero byte, which a plain literal would end at after
  // "A".
  const std::string bytes("A\0B\r\n\xC0", 6);
  const std::string shown("AB\r\n\xC0");
  CProbeDlg dialog;
  Run(dialog, [&](HWND dlg) {
    CProbeDlg& probeDialog = Probe(dlg);
    // Appending char by char puts the zero byte into the member, as += '\0' keeps it.
    for (char ch : bytes) probeDialog.m_text += ch;
    probeDialog.UpdateData(FALSE);
    EXPECT_EQ(window::WindowOf(GetDlgItem(dlg, probe::kEdit))->Text(), shown);
    // Emptying the member first proves that the value checked after the run was read back from the
    // control by OK, not left over from before.
    probeDialog.m_text = "";
    // OK reads the controls back into the members before it ends the dialog.
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.m_text.Bytes(), shown);
}

// The layer keeps code page 1251: the UTF-16 calls convert at the call, a character the code
// page lacks becomes '?', and a reader's buffer bounds what it gets.
TEST_F(WindowTest, WideTextCallsConvertAtTheCall) {
  // Traced: Ж gives 0xC6 and € gives 0x88, while U+2713 has no byte and becomes '?'. A buffer of 3
  // units holds two characters and the terminating zero, so GetWindowTextW returns 2 while the
  // length is 3.
  CProbeDlg dialog;
  Run(dialog, [&](HWND dlg) {
    HWND edit = GetDlgItem(dlg, probe::kEdit);
    EXPECT_TRUE(SetWindowTextW(edit, u"Ж€\u2713"));
    EXPECT_EQ(window::WindowOf(edit)->Text(), "\xC6\x88?");
    EXPECT_EQ(GetWindowTextLengthW(edit), 3);
    WCHAR text[3] = {};
    EXPECT_EQ(GetWindowTextW(edit, text, 3), 2);
    EXPECT_EQ(std::u16string(text), u"Ж€");
    window::PressEscape(dlg);
  });
}

// Reads the ids straight from the window's menu state, where a separator has id 0.
std::vector<UINT_PTR> MenuIds(HWND dlg) {
  std::vector<UINT_PTR> ids;
  for (const window::MenuItem& item : window::WindowOf(dlg)->Menu()->items) ids.push_back(item.id);
  return ids;
}

// The probe dialog has a minimise box, no sizing frame and no maximise box.
TEST_F(WindowTest, SystemMenuIsTheWindowsOwnCopy) {
  CProbeDlg dialog;
  Run(dialog, [](HWND dlg) {
    using ::testing::ElementsAre;
    // FALSE hands out the window's own copy, which the calls below change.
    HMENU menu = GetSystemMenu(dlg, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(MenuIds(dlg), ElementsAre(SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0u, SC_CLOSE));
    EXPECT_TRUE(RemoveMenu(menu, SC_MINIMIZE, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(menu, SC_MINIMIZE, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND)) << "a window without a maximise box has no such item";
    // Position 0 is now SC_RESTORE, the first item, so removing it succeeds, while position 40
    // lies past the end and fails.
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(RemoveMenu(menu, 40, MF_BYPOSITION));
    // A separator keeps id 0 and an empty text whatever id and text are passed, as the later
    // checks on items[3] show.
    EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 77, "ignored"));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 0x10, "&Item"));
    EXPECT_THAT(MenuIds(dlg), ElementsAre(SC_MOVE, 0u, SC_CLOSE, 0u, 0x10u));
    EXPECT_EQ(window::WindowOf(dlg)->Menu()->items.back().text, "&Item");
    EXPECT_EQ(window::WindowOf(dlg)->Menu()->items[3].text, "");

    // TRUE puts the standard items back and returns no menu.
    EXPECT_EQ(GetSystemMenu(dlg, TRUE), nullptr);
    EXPECT_THAT(MenuIds(dlg), ElementsAre(SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0u, SC_CLOSE));
    window::PressEscape(dlg);
  });
}

TEST(SystemMenuItems, FollowTheWindowsFrameAndBoxes) {
  using ::testing::ElementsAreArray;
  struct Case {
    const char* name;
    DWORD style;
    std::vector<UINT_PTR> ids;
  };
  // In these cases the order is Restore, Move, Size, Minimise, Maximise, separator, Close, and
  // Restore appears only where there is a minimise box.
  constexpr DWORD kMenu = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const Case cases[] = {
      {"a modal frame: Move and Close", kMenu | DS_MODALFRAME, {SC_MOVE, 0u, SC_CLOSE}},
      {"a minimise box: Restore and Minimise too",
       kMenu | DS_MODALFRAME | WS_MINIMIZEBOX,
       {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0u, SC_CLOSE}},
      {"a maximise box: Maximise too", kMenu | WS_MAXIMIZEBOX, {SC_MOVE, SC_MAXIMIZE, 0u, SC_CLOSE}},
      {"a sizing frame: Size too", kMenu | WS_THICKFRAME, {SC_MOVE, SC_SIZE, 0u, SC_CLOSE}},
      {"an overlapped window: every item",
       kMenu | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0u, SC_CLOSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UINT_PTR> ids;
    for (const window::MenuItem& item : window::StandardSystemMenuItems(c.style)) ids.push_back(item.id);
    EXPECT_THAT(ids, ElementsAreArray(c.ids));
  }
}

TEST_F(WindowTest, DialogWithoutSystemMenuStyleHasNone) {
  // probe::kBox is made without the system-menu style, so no menu is handed out.
  CProbeDlg box(probe::kBox);
  Run(box, [](HWND dlg) {
    EXPECT_EQ(GetSystemMenu(dlg, FALSE), nullptr);
    window::PressEnter(dlg);
  });
}

}  // namespace
