// The main window and the About box on the terminal backend, driven through a terminal that
// is a picture in memory, against an in-memory serial device: what is drawn, and what keys,
// presses and time do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/search_app.h"
#include "platform/serial/fake/fake_device.h"
#include "platform/terminal/terminal_backend.h"
#include "res/resource.h"
#include "tests/platform/terminal/scripted_terminal.h"
#include "tests/support/instrument_frames.h"
#include "ui/search_dlg.h"

namespace {

using terminal::Key;
using terminal_test::milliseconds;

constexpr char kInstrumentLine[] = "ВАРНИСТ ЗРН-101,  сетевой номер 2,  15.03.03,  НПП \"ВЕЛТРА\"";
constexpr char kAboutTitle[] = "Программа поиска приборов ВАРНИСТ V1.2";

class TerminalBackendTest : public testing::Test {
 protected:
  TerminalBackendTest() {
    device_.SetPresence(1, serial::FakeDevice::Presence::kPresent);
    // One instrument, at network address 2 of COM1; address 0 may take long to stay silent.
    device_.SetResponder([this](int, const test_support::Bytes& request) -> test_support::Bytes {
      const int param = request[5];
      if (request[1] == 0) screen_.Advance(std::exchange(silenceAtZero_, milliseconds(0)));
      if (request[1] != 2) return {};
      return test_support::ParamReply(2, param, param == 0 ? "ZRN101" : param == 1 ? "150303" : "VELTRA");
    });
  }

  // Runs the main window as the application's main window until the script ends it.
  INT_PTR Run() {
    CSearchDlg dialog;
    app_.m_pMainWnd = &dialog;
    return dialog.DoModal();
  }

  // The main window, while Run runs it.
  HWND Main() const { return app_.m_pMainWnd->m_hWnd; }
  int FocusId() const {
    const window::Window* focus = window::WindowOf(Main())->Focus();
    return focus ? focus->Id() : 0;
  }
  int ProgressPos() const { return window::WindowOf(GetDlgItem(Main(), IDC_PROGRESS))->Progress().pos; }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(Main(), id)) != FALSE; }

  CSearchApp app_;
  milliseconds silenceAtZero_{0};
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
  terminal_test::ScriptedTerminal screen_;
  terminal::TerminalBackend backend_{screen_, [](int signal) { FAIL() << "signal " << signal; }};
  struct Installed {
    explicit Installed(window::Backend& backend) { window::InstallBackend(&backend); }
    ~Installed() { window::InstallBackend(nullptr); }
  } installedWindows_{backend_};
};

TEST_F(TerminalBackendTest, DrawsTheMainWindowCentredWithItsControls) {
  screen_.Then([this] {
    EXPECT_THAT(screen_.Screen().RowText(1), testing::StartsWith("┌[≡]─ Поиск приборов ВАРНИСТ ─"));
    EXPECT_THAT(screen_.Screen().RowText(22), testing::StartsWith("└───"));
    EXPECT_TRUE(screen_.Shows("Поиск приборов ВАРНИСТ, подключенных к последовательным портам компьютера"));
    std::string emptyBar;
    for (int i = 0; i < 74; ++i) emptyBar += "░";
    EXPECT_TRUE(screen_.Shows("  " + emptyBar + "  ")) << "an empty progress bar before the search";
    // Start is the default button and has the focus; Stop is disabled.
    EXPECT_EQ(screen_.AttributesAt(U"[ Начать ]"), terminal::kBold | terminal::kReverse);
    EXPECT_EQ(screen_.AttributesAt(U"[ Остановить ]"), terminal::kDim);
    EXPECT_EQ(screen_.AttributesAt(U"[ Выход ]"), terminal::kPlain);
  });
  screen_.Press(Key::kEscape);
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(TerminalBackendTest, TabMovesTheFocusInTemplateOrderSkippingDisabledControls) {
  struct Case {
    std::vector<Key> keys;
    int focus;
  };
  const Case cases[] = {
      {{}, IDC_START},
      {{Key::kTab}, IDC_EXIT},
      {{Key::kTab, Key::kTab}, IDC_LOG},
      {{Key::kTab, Key::kTab, Key::kTab}, IDC_START},
      {{Key::kBackTab}, IDC_LOG},
      {{Key::kBackTab, Key::kBackTab}, IDC_EXIT},
      // The search runs: Start is disabled and has lost the focus, Stop can take it.
      {{Key::kEnter, Key::kTab}, IDC_STOP},
      {{Key::kEnter, Key::kTab, Key::kTab}, IDC_EXIT},
  };
  for (const Case& c : cases) {
    for (const Key key : c.keys) screen_.Press(key);
    screen_.Then([this, &c] { EXPECT_EQ(FocusId(), c.focus) << "after " << c.keys.size() << " keys"; });
    screen_.Press(Key::kEscape);
    Run();
  }
}

TEST_F(TerminalBackendTest, EnterClicksTheFocusedButtonElseTheDefaultOne) {
  // The log has the focus: Enter clicks Start, the default button.
  screen_.Press(Key::kBackTab);
  screen_.Press(Key::kEnter);
  screen_.Then([this] {
    EXPECT_TRUE(Enabled(IDC_STOP)) << "the search started";
    EXPECT_EQ(screen_.AttributesAt(U"[ Остановить ]"), terminal::kPlain);
    EXPECT_EQ(screen_.AttributesAt(U"[ Начать ]"), terminal::kDim);
  });
  // Exit has the focus: Enter clicks it, and the window ends as Exit ends it.
  screen_.Press(Key::kBackTab);
  screen_.Then([this] { EXPECT_EQ(FocusId(), IDC_EXIT); });
  screen_.Press(Key::kEnter);
  EXPECT_EQ(Run(), IDOK);
}

TEST_F(TerminalBackendTest, TheSystemMenuOpensMovesAroundAndCloses) {
  screen_.Press(Key::kSystemMenu);
  screen_.Then([this] {
    EXPECT_TRUE(screen_.Shows("││ Восстановить            │"));
    EXPECT_TRUE(screen_.Shows("││ Закрыть          Alt+F4 │"));
    EXPECT_TRUE(screen_.Shows("││ О программе...          │"));
    // Moving and minimising need a window system; restoring needs a minimised window.
    EXPECT_EQ(screen_.AttributesAt(U"Переместить"), terminal::kDim);
    EXPECT_EQ(screen_.AttributesAt(U"Свернуть"), terminal::kDim);
    EXPECT_EQ(screen_.AttributesAt(U"Восстановить"), terminal::kDim);
    // The selected item in reverse, its access key underlined.
    EXPECT_EQ(screen_.AttributesAt(U"акрыть"), terminal::kReverse);
    EXPECT_EQ(screen_.AttributesAt(U"Закрыть"), terminal::kReverse | terminal::kUnderline);
  });
  // Up from the first enabled item wraps to the last; Down wraps back.
  screen_.Press(Key::kUp);
  screen_.Then([this] { EXPECT_EQ(screen_.AttributesAt(U"программе..."), terminal::kReverse); });
  screen_.Press(Key::kDown);
  screen_.Then([this] { EXPECT_EQ(screen_.AttributesAt(U"акрыть"), terminal::kReverse); });
  // Escape closes the menu only.
  screen_.Press(Key::kEscape);
  screen_.Then([this] {
    EXPECT_FALSE(screen_.Shows("О программе..."));
    EXPECT_TRUE(screen_.Shows("[ Начать ]"));
  });
  // Its Close item, from a press on the corner, then on the item: the window ends as cancelled.
  screen_.ClickOn(U"[≡]");
  screen_.ClickOn(U"Закрыть");
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(TerminalBackendTest, AboutFromTheMenuDuringASearchStopsItAndShowsTheBoxOverTheWindow) {
  screen_.Press(Key::kEnter);
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] { EXPECT_EQ(ProgressPos(), 3) << "three ticks in a second"; });
  screen_.Press(Key::kSystemMenu);
  screen_.Press(Key::kUp);
  screen_.Press(Key::kEnter);
  screen_.Then([this] {
    EXPECT_TRUE(screen_.Shows(kAboutTitle));
    EXPECT_TRUE(screen_.Shows("[ OK ]"));
    EXPECT_THAT(screen_.Screen().RowText(0), testing::StartsWith(std::string(11, ' ') + "┌[≡]─ О программе ─"));
    EXPECT_FALSE(window::WindowOf(Main())->IsEnabled());
    EXPECT_FALSE(Enabled(IDC_STOP)) << "About stopped the search";
    EXPECT_THAT(
        window::WindowOf(GetDlgItem(Main(), IDC_LOG))->Text(),
        testing::HasSubstr("\xCF\xEE\xE8\xF1\xEA \xEE\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED"));  // "Поиск остановлен"
  });
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] { EXPECT_EQ(ProgressPos(), 3) << "no tick while stopped"; });
  // Escape closes the About box; the main window has the keys again.
  screen_.Press(Key::kEscape);
  screen_.Then([this] {
    EXPECT_FALSE(screen_.Shows(kAboutTitle));
    EXPECT_TRUE(window::WindowOf(Main())->IsEnabled());
  });
  screen_.Press(Key::kEscape);
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(TerminalBackendTest, CtrlLDrawsTheWholeScreenAnewAndLeavesTheMenuOpen) {
  screen_.Press(Key::kSystemMenu);
  screen_.Press(Key::kRepaint);
  screen_.Then([this] {
    EXPECT_EQ(screen_.Forgotten(), 1);
    EXPECT_THAT(screen_.Screen().RowText(1), testing::StartsWith("┌[≡]─ Поиск приборов ВАРНИСТ ─"));
    EXPECT_THAT(screen_.Screen().RowText(22), testing::StartsWith("└───"));
    EXPECT_TRUE(screen_.Shows("││ О программе...          │")) << "the menu is still open";
  });
  // The first Escape closes the menu, the second the window.
  screen_.Press(Key::kEscape);
  screen_.Then([this] { EXPECT_TRUE(screen_.Shows("[ Начать ]")); });
  screen_.Press(Key::kEscape);
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(screen_.Forgotten(), 1) << "only Ctrl+L forgets the screen";
}

TEST_F(TerminalBackendTest, F1OpensTheAboutBoxAsTheProgramHandlesHelp) {
  screen_.Press(Key::kHelp);
  screen_.Then([this] { EXPECT_TRUE(screen_.Shows(kAboutTitle)); });
  // In the About box its owner is disabled: Help from there does nothing more.
  screen_.Press(Key::kHelp);
  screen_.Press(Key::kEnter);
  screen_.Then([this] {
    EXPECT_FALSE(screen_.Shows(kAboutTitle));
    EXPECT_TRUE(screen_.Shows("[ Начать ]"));
  });
  screen_.Press(Key::kEscape);
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(TerminalBackendTest, TheAboutBoxMenuHoldsMoveAndCloseAsItsStylesGive) {
  screen_.Press(Key::kHelp);
  screen_.Press(Key::kSystemMenu);
  screen_.Then([this] {
    EXPECT_TRUE(screen_.Shows("┌[≡]─ О программе ─"));
    EXPECT_EQ(screen_.AttributesAt(U"Переместить"), terminal::kDim);
    EXPECT_EQ(screen_.AttributesAt(U"акрыть"), terminal::kReverse);
    for (const char* absent : {"Восстановить", "Размер", "Свернуть", "Развернуть", "О программе..."}) {
      EXPECT_FALSE(screen_.Shows(absent)) << absent;
    }
  });
  // Close, the selected item, closes the box; the main window's menu is as the program made it.
  screen_.Press(Key::kEnter);
  screen_.Press(Key::kSystemMenu);
  screen_.Then([this] {
    EXPECT_FALSE(screen_.Shows(kAboutTitle));
    EXPECT_TRUE(screen_.Shows("││ Восстановить            │"));
    EXPECT_TRUE(screen_.Shows("││ Свернуть                │"));
    EXPECT_FALSE(screen_.Shows("Развернуть"));
  });
  screen_.Press(Key::kEscape);
  screen_.Press(Key::kEscape);
  EXPECT_EQ(Run(), IDCANCEL);
}

// The first tick (address 0) takes 750 ms: two and a half periods.
TEST_F(TerminalBackendTest, TicksMissedDuringALongTickAreSkippedNotMadeUp) {
  silenceAtZero_ = milliseconds(750);
  screen_.Press(Key::kEnter);
  screen_.Wait(milliseconds(300));
  // From 1050 ms: one tick at once (the one due at 600), then 1200, 1500 and 1800.
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] { EXPECT_EQ(ProgressPos(), 5); });
  screen_.Press(Key::kEscape);
  Run();
}

TEST_F(TerminalBackendTest, InputThatWaitedDuringALongTickComesBeforeTheNextTick) {
  silenceAtZero_ = milliseconds(750);
  screen_.Press(Key::kEnter);
  screen_.Wait(milliseconds(300));
  // Stop, pressed while the first tick ran: no tick follows it.
  screen_.Press(Key::kTab);
  screen_.Press(Key::kEnter);
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] {
    EXPECT_EQ(ProgressPos(), 1);
    EXPECT_FALSE(Enabled(IDC_STOP));
  });
  screen_.Press(Key::kEscape);
  Run();
}

TEST_F(TerminalBackendTest, ALongLogLineScrollsSidewaysAndTheLogFollowsItsNewestLine) {
  screen_.Press(Key::kEnter);
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] {
    EXPECT_TRUE(screen_.Shows("│ВАРНИСТ ЗРН-101,  сетевой номер 2,  15.03.03,  НПП \"В│"));
    EXPECT_FALSE(screen_.Shows("ВЕЛТРА"));
    EXPECT_EQ(screen_.AttributesAt(U"▶"), terminal::kPlain) << "more to the right";
  });
  for (int i = 0; i < 6; ++i) screen_.Press(Key::kRight);
  screen_.Then([this] { EXPECT_TRUE(screen_.Shows("РН-101,  сетевой номер 2,  15.03.03,  НПП \"ВЕЛТРА\"│")); });
  screen_.Press(Key::kHome);
  screen_.Then([this] { EXPECT_TRUE(screen_.Shows("│Обнаружено последовательных портов: 1")); });
  screen_.Press(Key::kEscape);
  Run();
  EXPECT_EQ(backend_.KeptLog(), std::string("Обнаружено последовательных портов: 1\nПоследовательный порт COM1\n") +
                                    kInstrumentLine + "\n");
}

TEST_F(TerminalBackendTest, ATerminalTooSmallShowsOneLineWhileTheSearchGoesOn) {
  screen_.Press(Key::kEnter);
  screen_.Resize(79, 24);
  screen_.Wait(milliseconds(1000));
  screen_.Then([this] {
    EXPECT_THAT(screen_.Screen().RowText(0), testing::StartsWith("Окно терминала мало: нужно 80×22, сейчас 79×24 "));
    for (int y = 1; y < 24; ++y) EXPECT_EQ(screen_.Screen().RowText(y), std::string(79, ' ')) << "row " << y;
    EXPECT_EQ(ProgressPos(), 3);
  });
  screen_.Resize(80, 24);
  screen_.Then([this] { EXPECT_TRUE(screen_.Shows("[ Остановить ]")); });
  screen_.Press(Key::kEscape);
  Run();
}

// In 79 x 24 the main window would stand where it stands in 80 x 24, Start at (65, 10).
TEST_F(TerminalBackendTest, WhileTheTerminalIsTooSmallOnlyEscapeCtrlLAndSignalsAct) {
  struct Case {
    const char* name;
    terminal::InputEvent event;
  };
  const Case cases[] = {
      {"Enter would start the search", {.key = Key::kEnter}},
      {"Space would press Start", {.key = Key::kSpace}},
      {"Tab would move the focus", {.key = Key::kTab}},
      {"F1 would open the About box", {.key = Key::kHelp}},
      {"F10 would open the system menu", {.key = Key::kSystemMenu}},
      {"Alt+F4 would close the window", {.key = Key::kClose}},
      {"a press on Start would start the search", {.key = Key::kPress, .x = 65, .y = 10}},
  };
  screen_.Then([this] { EXPECT_EQ(screen_.Find(U"[ Начать ]"), std::make_pair(65, 10)); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int forgotten = screen_.Forgotten();
    bool checked = false;
    screen_.Resize(79, 24);
    screen_.PressAt(c.event.key, c.event.x, c.event.y);
    screen_.Press(Key::kRepaint);
    screen_.Then([&] {
      checked = true;
      EXPECT_THAT(screen_.Screen().RowText(0), testing::StartsWith("Окно терминала мало: нужно 80×22, сейчас 79×24"));
      EXPECT_EQ(screen_.Forgotten(), forgotten + 1) << "Ctrl+L repaints";
      EXPECT_FALSE(Enabled(IDC_STOP)) << "no search";
      EXPECT_EQ(FocusId(), IDC_START);
      EXPECT_TRUE(window::WindowOf(Main())->IsEnabled()) << "no About box";
    });
    // Escape closes the window at once: no menu or box was opened for it to close first.
    screen_.Press(Key::kEscape);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_TRUE(checked) << "the window ended early";
  }
}

TEST_F(TerminalBackendTest, MousePressesClickButtons) {
  screen_.ClickOn(U"[ Начать ]");
  screen_.Then([this] { EXPECT_TRUE(Enabled(IDC_STOP)); });
  screen_.ClickOn(U"[ Остановить ]");
  screen_.Then([this] { EXPECT_FALSE(Enabled(IDC_STOP)); });
  screen_.ClickOn(U"[×]");
  EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
