// The About box: its text, its focus and the ways it closes.
#include "ui/about_box.h"

#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

using test_support::Cp1251Eq;

TEST_F(SearchDialogTest, AboutBoxShowsTheWholeText) {
  CString expected;
  expected.LoadString(IDS_ABOUT_TEXT);
  // The text must be longer than 255 bytes, so the whole-text comparison below would catch a
  // control that keeps only the first 255.
  ASSERT_GT(expected.GetLength(), 255);
  CAboutBox box;
  // The script is queued before DoModal and runs inside the box's modal run, receiving the box's
  // own window handle.
  windows_.PushModalScript([&](HWND about) {
    EXPECT_THAT(Cp1251ToUtf8(window::WindowOf(about)->Text()), "О программе");
    EXPECT_EQ(ControlText(about, IDC_LOG), expected.Bytes());
    // CP1251 stores one byte per character, so the first 23 bytes are the 23 characters of the
    // expected opening phrase (9 + 1 + 13).
    EXPECT_THAT(std::string(ControlText(about, IDC_LOG)).substr(0, 23), Cp1251Eq("Программа предназначена"));
    EXPECT_EQ(GetFocus(), GetDlgItem(about, IDOK));
    // The title line: the static control after the icon.
    EXPECT_THAT(window::WindowOf(about)->Controls()[1]->Text(), Cp1251Eq("Программа поиска приборов ВАРНИСТ V1.2"));
    // Control 0, the one before the title line, must carry the application's main icon as its big
    // icon.
    EXPECT_EQ(window::WindowOf(about)->Controls()[0]->Icon(ICON_BIG),
              LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_MAIN)));
    window::PressEscape(about);
  });
  box.DoModal();
  EXPECT_EQ(windows_.AbandonedRuns(), 0);
}

// A modal frame without minimise and maximise boxes: its system menu can only move and close it.
TEST_F(SearchDialogTest, AboutBoxSystemMenuOffersMoveAndCloseOnly) {
  CAboutBox box;
  windows_.PushModalScript([](HWND about) {
    std::vector<std::string> texts;
    for (const window::MenuItem& item : window::WindowOf(about)->Menu()->items) {
      // Separators become "-" so that the expected list shows them in their place; other items are
      // turned from CP1251 into UTF-8 for comparison.
      texts.push_back(item.flags & MF_SEPARATOR ? "-" : Cp1251ToUtf8(item.text));
    }
    EXPECT_THAT(texts, ::testing::ElementsAre("&Переместить", "-", "&Закрыть\tAlt+F4"));
    window::PressEscape(about);
  });
  box.DoModal();
}

// Enter and a click on OK both end the box with IDOK, while Escape and the close command end it
// with IDCANCEL.
TEST_F(SearchDialogTest, AboutBoxClosesByEachOfItsWays) {
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Enter presses OK", [](HWND about) { window::PressEnter(about); }, IDOK},
      {"OK clicked", [](HWND about) { window::ClickButton(about, IDOK); }, IDOK},
      {"Escape", [](HWND about) { window::PressEscape(about); }, IDCANCEL},
      {"close button", [](HWND about) { window::ChooseSystemCommand(about, SC_CLOSE); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAboutBox box;
    // Each case builds a fresh box and queues exactly one script, which its own DoModal consumes.
    windows_.PushModalScript(c.close);
    EXPECT_EQ(box.DoModal(), c.result);
  }
}

TEST_F(SearchDialogTest, AboutBoxDisablesTheMainWindowOnlyWhileItRuns) {
  const struct {
    const char* name;
    void (*close)(HWND);
  } ways[] = {
      {"Enter", [](HWND about) { window::PressEnter(about); }},
      {"Escape", [](HWND about) { window::PressEscape(about); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    RunDialog([&](HWND dlg) {
      std::string logInBox;
      windows_.PushModalScript([&](HWND about) {
        // The About box runs modally over the main dialog, so the dialog stays disabled for as
        // long as the box is open.
        EXPECT_FALSE(IsWindowEnabled(dlg));
        // Input to the disabled main window is dropped.
        window::ClickButton(dlg, IDC_START);
        logInBox = Log(dlg);
        way.close(about);
      });
      // The About system command opens the box from inside the dialog's own script and returns
      // once way.close has ended the box.
      window::ChooseSystemCommand(dlg, IDM_ABOUT);
      EXPECT_TRUE(IsWindowEnabled(dlg));
      // Even with no search running, the About command writes a stop line, naming port COM0 and
      // number 0, the values a fresh dialog starts with.
      EXPECT_THAT(logInBox, Cp1251Eq("Поиск остановлен, порт COM0, сетевой номер 0\r\n"));
      EXPECT_EQ(Log(dlg), logInBox);
      // No timer is left behind: a search could not have started while the click on Start was
      // dropped.
      EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      window::ClickButton(dlg, IDC_EXIT);
    });
  }
}

}  // namespace
