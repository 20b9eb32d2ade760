// The main window: its fresh state, the system menu, painting while minimised and the ways
// the dialog ends.
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

using test_support::Cp1251Eq;

// The stop line written before any tick: port and network number still hold their start values,
// COM0 and 0.
constexpr const char* kStopLineAtStart = "Поиск остановлен, порт COM0, сетевой номер 0\r\n";

// Lists the items of the dialog's system menu in order as UTF-8, with each separator shown as "-".
std::vector<std::string> MenuTexts(HWND dlg) {
  std::vector<std::string> texts;
  for (const window::MenuItem& item : window::WindowOf(dlg)->Menu()->items) {
    texts.push_back(item.flags & MF_SEPARATOR ? "-" : Cp1251ToUtf8(item.text));
  }
  return texts;
}

TEST_F(SearchDialogTest, FreshWindow) {
  RunDialog([&](HWND dlg) {
    EXPECT_THAT(Cp1251ToUtf8(window::WindowOf(dlg)->Text()), "Поиск приборов ВАРНИСТ");
    EXPECT_EQ(Log(dlg), "");
    EXPECT_TRUE(Enabled(dlg, IDC_START));
    EXPECT_TRUE(Enabled(dlg, IDC_EXIT));
    EXPECT_FALSE(Enabled(dlg, IDC_STOP));
    EXPECT_EQ(Progress(dlg).low, 0);
    // A fresh dialog shows the range 0 to 512; Start resets it from the number of ports found (256
    // per port in the sweep tests).
    EXPECT_EQ(Progress(dlg).high, 512);
    EXPECT_EQ(Progress(dlg).pos, 0);
    EXPECT_EQ(Progress(dlg).step, 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_START));
    EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));

    EXPECT_THAT(MenuTexts(dlg), ::testing::ElementsAre("&Восстановить", "&Переместить", "Св&ернуть", "-",
                                                       "&Закрыть\tAlt+F4", "-", "&О программе..."));
    EXPECT_EQ(window::WindowOf(dlg)->Menu()->items.back().id, IDM_ABOUT);

    const HICON icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_MAIN));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(window::WindowOf(dlg)->Icon(ICON_BIG), icon);
    EXPECT_EQ(window::WindowOf(dlg)->Icon(ICON_SMALL), icon);
    // Dragging the minimised window asks for WM_QUERYDRAGICON, and the reply must be that same
    // main icon handle.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dlg, WM_QUERYDRAGICON, 0, 0)), icon);
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// The command is compared with its low four bits and bits 16 and up cleared: 0x1F and 0x10010 both
// reduce to 0x10 and open the box, while 0x20 stays 0x20 and goes to the default handling.
TEST_F(SearchDialogTest, AboutCommandsStopAndOpenTheBox) {
  struct Case {
    const char* name;
    UINT command;
    bool opensAbout;
  };
  const Case cases[] = {
      {"0x10", 0x10, true},
      {"0x1F: the low four bits are ignored", 0x1F, true},
      {"bits 16 and up are ignored", 0x10010, true},
      {"0x20 goes to the default handling", 0x20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int runsBefore = windows_.ModalRuns();
    RunDialog([&](HWND dlg) {
      // A script is queued only when the box will open; otherwise it would stay in the queue for a
      // later modal run.
      if (c.opensAbout) windows_.PushModalScript([](HWND about) { window::PressEscape(about); });
      SendMessageA(dlg, WM_SYSCOMMAND, c.command, 0);
      EXPECT_THAT(Log(dlg), Cp1251Eq(c.opensAbout ? kStopLineAtStart : ""));
      EXPECT_TRUE(Enabled(dlg, IDC_START));
      EXPECT_FALSE(Enabled(dlg, IDC_STOP));
      window::ClickButton(dlg, IDC_EXIT);
    });
    EXPECT_EQ(windows_.ModalRuns() - runsBefore, c.opensAbout ? 2 : 1);
    EXPECT_EQ(windows_.AbandonedRuns(), 0);
  }
}

TEST_F(SearchDialogTest, AboutDuringASearchStopsIt) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    // Three ticks poll addresses 0, 1 and 2 on COM1, so the stop line names number 3, the address
    // the next tick would have polled.
    Tick(dlg, 3);
    std::string logWhileOpen;
    windows_.PushModalScript([&](HWND about) {
      logWhileOpen = Log(dlg);
      EXPECT_FALSE(IsWindowEnabled(dlg));
      // The About command stops the search before the box appears: the timer is already killed
      // while the box runs.
      EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      window::ClickButton(about, IDOK);
    });
    window::ChooseSystemCommand(dlg, IDM_ABOUT);
    const std::string afterStop = std::string(PortsFoundLine(1)) + "Последовательный порт COM1\r\n" +
                                  "Поиск остановлен, порт COM1, сетевой номер 3\r\n";
    EXPECT_THAT(logWhileOpen, Cp1251Eq(afterStop));
    EXPECT_TRUE(IsWindowEnabled(dlg));
    // No tick comes until Start is pressed again.
    Tick(dlg, 2);
    EXPECT_THAT(Log(dlg), Cp1251Eq(afterStop));
    EXPECT_EQ(Progress(dlg).pos, 3);

    windows_.PushModalScript([](HWND about) { window::PressEnter(about); });
    // A second About after the stop writes the same stop line again, because port and number were
    // kept by the first stop.
    window::ChooseSystemCommand(dlg, IDM_ABOUT);
    EXPECT_THAT(Log(dlg), Cp1251Eq(afterStop + "Поиск остановлен, порт COM1, сетевой номер 3\r\n"));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// Minimise, restore and move go through the default handling: the window is iconic and back, one
// move is requested, nothing is logged and the dialog does not end.
TEST_F(SearchDialogTest, WindowSystemCommandsGoToTheDefaultHandling) {
  RunDialog([&](HWND dlg) {
    window::ChooseSystemCommand(dlg, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(dlg));
    window::ChooseSystemCommand(dlg, SC_RESTORE);
    EXPECT_FALSE(IsIconic(dlg));
    window::ChooseSystemCommand(dlg, SC_MOVE);
    EXPECT_EQ(windows_.MoveRequests(), 1);
    EXPECT_EQ(Log(dlg), "");
    EXPECT_FALSE(window::WindowOf(dlg)->IsEnding());
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// Exit and OK both kill the search timer before ending, and both return IDOK.
TEST_F(SearchDialogTest, ExitAndOkStopTheTimerAndEndWithIdOk) {
  struct Case {
    const char* name;
    std::function<void(HWND)> end;
  };
  const Case cases[] = {
      {"Exit", [](HWND dlg) { window::ClickButton(dlg, IDC_EXIT); }},
      {"OK", [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
  };
  PresentPorts(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const INT_PTR result = RunDialog([&](HWND dlg) {
      window::ClickButton(dlg, IDC_START);
      Tick(dlg, 2);
      const std::string log(Log(dlg));
      c.end(dlg);
      EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      // A tick that arrives after the end changes neither the shown log nor the dialog's m_log.
      Tick(dlg);
      EXPECT_EQ(Log(dlg), log);
      EXPECT_EQ(Object(dlg).m_log.Bytes(), log);
    });
    EXPECT_EQ(result, IDOK);
  }
}

// Escape, the close command and WM_CLOSE end the dialog with IDCANCEL and write no stop line.
TEST_F(SearchDialogTest, CancelEndsWithoutStopLineOrKillTimer) {
  struct Case {
    const char* name;
    std::function<void(HWND)> end;
  };
  const Case cases[] = {
      {"Escape", [](HWND dlg) { window::PressEscape(dlg); }},
      {"close button", [](HWND dlg) { window::ChooseSystemCommand(dlg, SC_CLOSE); }},
      {"WM_CLOSE", [](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); }},
  };
  PresentPorts(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND ended = nullptr;
    const INT_PTR result = RunDialog([&](HWND dlg) {
      ended = dlg;
      window::ClickButton(dlg, IDC_START);
      Tick(dlg, 2);
      const std::string log(Log(dlg));
      c.end(dlg);
      // The timer ends with the window, not through KillTimer; no tick reaches the dialog.
      EXPECT_TRUE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      Tick(dlg);
      EXPECT_EQ(Log(dlg), log);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(IsWindow(ended));
    EXPECT_FALSE(window::HasPendingTicks());
  }
}

TEST_F(SearchDialogTest, EnterPressesTheDefaultStartButtonOnly) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::PressEnter(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(PortsFoundLine(1)));
    // Start disabled itself and kept no focus: Enter has nothing to press.
    EXPECT_EQ(GetFocus(), nullptr);
    window::PressEnter(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(PortsFoundLine(1)));
    EXPECT_FALSE(window::WindowOf(dlg)->IsEnding());

    // Focus on Exit: Enter presses Exit, not the default button.
    SetFocus(GetDlgItem(dlg, IDC_EXIT));
    // With focus on Exit, Enter presses Exit and the dialog begins to end.
    window::PressEnter(dlg);
    EXPECT_TRUE(window::WindowOf(dlg)->IsEnding());
  });
}

TEST_F(SearchDialogTest, MinimisedWindowPaintsItsIconCentred) {
  struct Case {
    int width;
    int height;
    int x;
    int y;
  };
  // The expected points fit (size − 32 + 1) / 2 per axis with division rounding toward zero, e.g.
  // (100 − 32 + 1) / 2 = 34, (50 − 32 + 1) / 2 = 9 and (0 − 32 + 1) / 2 = −15.
  const Case cases[] = {{100, 50, 34, 9}, {0, 0, -15, -15}, {479, 250, 224, 109}};
  RunDialog([&](HWND dlg) {
    window::Paint(dlg);
    // While the window is not minimised, painting draws no icon.
    EXPECT_TRUE(windows_.Drawn().empty());
    window::ChooseSystemCommand(dlg, SC_MINIMIZE);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      windows_.SetClientSize(c.width, c.height);
      window::Paint(dlg);
      ASSERT_FALSE(windows_.Drawn().empty());
      EXPECT_EQ(windows_.Drawn().back().x, c.x);
      EXPECT_EQ(windows_.Drawn().back().y, c.y);
      EXPECT_EQ(windows_.Drawn().back().icon, LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_MAIN)));
    }
    window::ClickButton(dlg, IDC_EXIT);
  });
}

}  // namespace
