/*
 * Drives the search program's main window and About box on the Qt backend through QtWindowTest,
 * with keys and clicks sent to the window system's windows. The tests cover the idle state, the
 * system menu, which button Enter presses, each way of ending during a search, and how the About
 * box opens and closes. The fake-port fixture installs an in-memory device with one port, scripts
 * its answers and checks the log view: zero bytes, scrolling and long lines. Expected log bytes
 * are written in UTF-8 here and converted with Cp1251 before they are compared with the window's
 * text.
 */
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <string>
#include <vector>

#include "platform/serial/fake/fake_device.h"
#include "tests/platform/qt/qt_window_fixture.h"
#include "tests/support/instrument_frames.h"

namespace {

using namespace std::string_literals;

// The line the tests expect each time the About box opens while no search runs: the stop line for
// port COM0, address 0.
const std::string kStopLineAtStart = "Поиск остановлен, порт COM0, сетевой номер 0\r\n";
// With no fake device installed, Start writes only this port count to the log.
const std::string kNoPortsFound = "Обнаружено последовательных портов: 0\r\n";

using SearchWindowTest = QtWindowTest;

TEST_F(SearchWindowTest, FreshWindowShowsIdleStateWithTheFocusOnStart) {
  // The script checks the fresh window, then presses Escape so that the modal loop ends by itself
  // rather than by RunMainWindow's fallback of -2.
  RunMainWindow([&](HWND main) {
    qt_window::DialogWidget& widget = Widget(main);
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Поиск приборов ВАРНИСТ"));
    EXPECT_EQ(widget.size(), QSize(479, 231));
    EXPECT_EQ(LogView(main)->toPlainText(), QString());
    EXPECT_TRUE(Button(main, IDC_START)->isEnabled());
    EXPECT_TRUE(Button(main, IDC_EXIT)->isEnabled());
    EXPECT_FALSE(Button(main, IDC_STOP)->isEnabled());
    EXPECT_TRUE(Button(main, IDC_START)->isDefault());
    // Start is both the default button and the focus widget, so Enter and Space alike would press
    // it.
    EXPECT_EQ(QApplication::focusWidget(), Button(main, IDC_START));
    EXPECT_EQ(Progress(main)->value(), Progress(main)->minimum());
    EXPECT_EQ(Progress(main)->maximum(), 512);
    EXPECT_FALSE(widget.windowIcon().isNull());
    Key(main, Qt::Key_Escape);
  });
}

TEST_F(SearchWindowTest, SystemMenuOffersNeitherSizeNorMaximizeAndEndsWithAbout) {
  RunMainWindow([&](HWND main) {
    QMenu* menu = OpenSystemMenu(main);
    ASSERT_NE(menu, nullptr);
    QStringList items;
    // Separators are listed as "-", so their places in the menu are checked along with the items.
    for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("&Восстановить"), QStringLiteral("&Переместить"),
                                  QStringLiteral("Св&ернуть"), QStringLiteral("-"), QStringLiteral("&Закрыть\tAlt+F4"),
                                  QStringLiteral("-"), QStringLiteral("&О программе...")}));
    // Restore is disabled because the window is not minimised.
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "Restore while not minimised";
    QTest::keyClick(menu, Qt::Key_Escape);
    Key(main, Qt::Key_Escape);
  });
  // Opening and closing the system menu writes nothing to the log, unlike the About command.
  EXPECT_EQ(m_log, "");
}

TEST_F(SearchWindowTest, SystemMenuMinimizesRestoresAndMovesTheWindow) {
  RunMainWindow([&](HWND main) {
    qt_window::DialogWidget& widget = Widget(main);
    // The letter passed is the item's access key, the character after & in its text.
    ChooseFromSystemMenu(main, QStringLiteral("е"));  // Св&ернуть
    // Minimising goes through the window system and finishes later, so the test waits for IsIconic
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsIconic(main) != FALSE; }));
    EXPECT_TRUE(widget.isMinimized());

    // Keys are sent to the window, so the restored window must be active again before the system
    // menu can open.
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    ChooseFromSystemMenu(main, QStringLiteral("в"));  // &Восстановить
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsIconic(main) == FALSE; }));
    EXPECT_FALSE(widget.isMinimized());

    const QPoint before = widget.pos();
    ChooseFromSystemMenu(main, QStringLiteral("п"));  // &Переместить
    // In move mode each arrow key moves the window 8 pixels, so Right then Down gives the +8,+8
    // checked below, and Return ends the move.
    Key(main, Qt::Key_Right);
    Key(main, Qt::Key_Down);
    Key(main, Qt::Key_Return);
    EXPECT_EQ(widget.pos(), before + QPoint(8, 8));
    EXPECT_FALSE(window::WindowOf(main)->IsEnding()) << "the Enter that ends a move presses no button";
    EXPECT_EQ(Log(main), "");
    Key(main, Qt::Key_Escape);
  });
}

TEST_F(SearchWindowTest, EnterPressesStartAndASecondEnterWhileStartIsDisabledPressesNothing) {
  struct Case {
    const char* name;
    bool focusInLog;  // else Start keeps the focus it had when the window opened
  } cases[] = {{"focus on Start", false}, {"focus in the log, which leaves Enter to the dialog", true}};
  // Each case runs its own fresh window, so the second case starts with Start focused and default
  // again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const INT_PTR result = RunMainWindow([&](HWND main) {
      if (c.focusInLog) {
        // The click puts the focus in the read-only log, and Enter must still reach the dialog's
        // default button.
        Click(main, IDC_LOG);
        ASSERT_EQ(QApplication::focusWidget(), LogView(main));
      }
      Key(main, Qt::Key_Return);
      // With no ports found, the search writes only the port count.
      EXPECT_EQ(Log(main), Cp1251(kNoPortsFound));
      EXPECT_FALSE(Button(main, IDC_START)->isEnabled());
      EXPECT_TRUE(Button(main, IDC_STOP)->isEnabled());
      // Start had the focus and disabled itself: no control keeps it, so Stop did not get it.
      if (!c.focusInLog) {
        EXPECT_EQ(QApplication::focusWidget(), &Widget(main));
      }
      // Stop does not become the default button, so the second Enter finds no enabled default
      // button to press.
      EXPECT_FALSE(Button(main, IDC_STOP)->isDefault());

      Key(main, Qt::Key_Return);
      EXPECT_EQ(Log(main), Cp1251(kNoPortsFound)) << "Stop would have written a stop line";
      EXPECT_FALSE(window::WindowOf(main)->IsEnding()) << "Exit would have ended the window";
      EXPECT_TRUE(Button(main, IDC_STOP)->isEnabled());
      // Exit ends the window with IDOK, unlike the -2 that RunMainWindow uses for a window the
      // script leaves running.
      Click(main, IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
  }
}

// Each case starts a search and ends the window another way. The window-closing ways give
// IDCANCEL, while Exit, by click or by Enter, gives IDOK. The saved log must hold only the port
// count, with no stop line.
TEST_F(SearchWindowTest, EveryWayOfEndingDuringASearchEndsWithoutAStopLine) {
  struct Case {
    const char* name;
    std::function<void(HWND)> end;
    INT_PTR result;
  } cases[] = {
      {"Escape", [](HWND main) { Key(main, Qt::Key_Escape); }, IDCANCEL},
      {"close button", [](HWND main) { Widget(main).close(); }, IDCANCEL},
      {"Alt+F4", [](HWND main) { Key(main, Qt::Key_F4, Qt::AltModifier); }, IDCANCEL},
      {"system menu Close", [](HWND main) { ChooseFromSystemMenu(main, QStringLiteral("з")); }, IDCANCEL},
      {"Exit button", [](HWND main) { Click(main, IDC_EXIT); }, IDOK},
      {"Tab past Stop to Exit, then Enter",
       [](HWND main) {
         // Start disabled itself when clicked, so the first Tab reaches Stop and the second
         // reaches Exit.
         Key(main, Qt::Key_Tab);
         EXPECT_EQ(QApplication::focusWidget(), Button(main, IDC_STOP));
         Key(main, Qt::Key_Tab);
         EXPECT_EQ(QApplication::focusWidget(), Button(main, IDC_EXIT));
         // The button that Enter will press is the one shown as the default.
         EXPECT_TRUE(Button(main, IDC_EXIT)->isDefault());
         EXPECT_FALSE(Button(main, IDC_START)->isDefault());
         Key(main, Qt::Key_Return);
       },
       IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const INT_PTR result = RunMainWindow([&](HWND main) {
      Click(main, IDC_START);
      // The search timer must be running, so that each case really ends the window during a
      // search.
      ASSERT_TRUE(window::WindowOf(main)->IsTimerRunning(SEARCH_TIMER_ID));
      c.end(main);
      // The end must be under way before the script returns; otherwise RunMainWindow would end the
      // window with -2 and the result check would fail.
      EXPECT_TRUE(window::WindowOf(main)->IsEnding());
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(m_log, Cp1251(kNoPortsFound));
  }
}

// Opens the About box with the keyboard from the system menu and checks its title, size, focus,
// text layout, label, scrolling and that the text is read-only.
TEST_F(SearchWindowTest, AboutBoxShowsItsTextWithTheFocusOnOk) {
  RunMainWindow([&](HWND main) {
    bool aboutSeen = false;
    // The action is registered before the command, because the box runs its own modal loop and the
    // action must run inside it once the box is active.
    WhenDialogOpens(main, [&](HWND about) {
      aboutSeen = true;
      qt_window::DialogWidget& box = Widget(about);
      EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе"));
      EXPECT_EQ(box.size(), QSize(326, 296));
      EXPECT_EQ(QApplication::focusWidget(), Button(about, IDOK));
      const QString text = LogView(about, IDC_LOG)->toPlainText();
      EXPECT_TRUE(text.startsWith(QStringLiteral("Программа предназначена"))) << text.toStdString();
      // Paragraphs are separated by an empty line, and the next one starts with a two-space
      // indent.
      EXPECT_TRUE(text.contains(QStringLiteral("ЭВМ.\n\n  Опрос приборов"))) << "paragraphs and indents";
      EXPECT_TRUE(text.endsWith(QStringLiteral("к компьютеру.\n")));
      QStringList labels;
      // Labels with no text are skipped, so the title line must be the only visible label.
      for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) labels << label->text();
      }
      EXPECT_EQ(labels, QStringList{QStringLiteral("Программа поиска приборов ВАРНИСТ V1.2")});
      QScrollBar* scroll = LogView(about, IDC_LOG)->verticalScrollBar();
      EXPECT_EQ(scroll->value(), 0) << "the text shows from its beginning";
      // The scroll bar is moved to its end first; a maximum above 0 shows that the text is longer
      // than the view.
      scroll->setValue(scroll->maximum());
      EXPECT_GT(scroll->maximum(), 0) << "the text scrolls to its last paragraph";
      // A typed X must leave the text unchanged.
      QTest::keyClick(LogView(about, IDC_LOG), Qt::Key_X);
      EXPECT_EQ(LogView(about, IDC_LOG)->toPlainText(), text) << "read-only";
    });
    ChooseAboutFromSystemMenu(main);
    // The test waits until the box has closed and the main window is the modal widget again, so
    // that the Escape below reaches the main window and not the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aboutSeen && QApplication::activeModalWidget() == &Widget(main); }));
    Key(main, Qt::Key_Escape);
  });
  // Opening About wrote one stop line, even though no search had been started.
  EXPECT_EQ(m_log, Cp1251(kStopLineAtStart));
}

TEST_F(SearchWindowTest, AboutBoxSystemMenuOffersMoveAndCloseOnly) {
  RunMainWindow([&](HWND main) {
    QStringList items;
    WhenDialogOpens(main, [&](HWND about) {
      QMenu* menu = OpenSystemMenu(about);
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
      QTest::keyClick(menu, Qt::Key_Escape);
      Key(about, Qt::Key_Escape);
    });
    // F1 opens the same About box as the system menu command.
    Key(main, Qt::Key_F1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !items.isEmpty() && QApplication::activeModalWidget() == &Widget(main); }));
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("&Переместить"), QStringLiteral("-"), QStringLiteral("&Закрыть\tAlt+F4")}));
    Key(main, Qt::Key_Escape);
  });
}

// All four cases run in one main window. Each opening adds one stop line, so after the third case
// the log must hold exactly three copies.
TEST_F(SearchWindowTest, AboutBoxClosesEveryWayAndTheLogGainsOneStopLineEachTime) {
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Enter on OK", [](HWND about) { Key(about, Qt::Key_Return); }},
      {"OK clicked", [](HWND about) { Click(about, IDOK); }},
      {"Escape", [](HWND about) { Key(about, Qt::Key_Escape); }},
      {"close button", [](HWND about) { Widget(about).close(); }},
  };
  RunMainWindow([&](HWND main) {
    std::string expected;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      bool seen = false;
      bool closed = false;
      WhenDialogOpens(main, [&](HWND about) {
        seen = true;
        c.close(about);
        // IsEnding is read inside the box's loop, while the box's window still exists.
        closed = window::WindowOf(about)->IsEnding();
      });
      ChooseAboutFromSystemMenu(main);
      ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == &Widget(main); }));
      EXPECT_TRUE(closed);
      // The main window, disabled while the box was modal, must be enabled again.
      EXPECT_TRUE(IsWindowEnabled(main));
      expected += kStopLineAtStart;
      EXPECT_EQ(Log(main), Cp1251(expected));
    }
    Key(main, Qt::Key_Escape);
  });
}

TEST_F(SearchWindowTest, F1OpensTheAboutBoxAndDoesNothingMoreWhileItIsOpen) {
  RunMainWindow([&](HWND main) {
    int boxes = 0;
    WhenDialogOpens(main, [&](HWND about) {
      ++boxes;
      Key(about, Qt::Key_F1);
      // The 50 ms wait gives a second box, if F1 opened one, time to become the modal widget
      // before the check.
      QTest::qWait(50);
      EXPECT_EQ(QApplication::activeModalWidget(), &Widget(about)) << "no second box";
      EXPECT_EQ(Log(main), Cp1251(kStopLineAtStart)) << "no second stop line";
      Key(about, Qt::Key_Escape);
    });
    Key(main, Qt::Key_F1);
    // Exactly one box may have been seen by the time the main window is modal again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 1 && QApplication::activeModalWidget() == &Widget(main); }));
    EXPECT_FALSE(window::WindowOf(main)->IsEnding());
    Key(main, Qt::Key_Escape);
  });
  EXPECT_EQ(m_log, Cp1251(kStopLineAtStart));
}

// One port, scripted by the in-memory device.
class SearchWindowOnFakePortTest : public QtWindowTest {
 protected:
  // Port 1 is present, so the search finds one port and the log names it COM1.
  SearchWindowOnFakePortTest() { device_.SetPresence(1, serial::FakeDevice::Presence::kPresent); }

  serial::FakeDevice device_;
  // Declared after device_, so the scoped backend is built after the device and taken down before
  // it.
  serial::ScopedBackend installed_{device_};
};

TEST_F(SearchWindowOnFakePortTest, AboutDuringASearchStopsItAndNoTickFollows) {
  // Reads the progress position from the window's state; the test expects the stop line's network
  // number to equal it.
  const auto position = [](HWND main) { return window::WindowOf(GetDlgItem(main, IDC_PROGRESS))->Progress().pos; };
  RunMainWindow([&](HWND main) {
    Click(main, IDC_START);
    // Waits up to 5 s for at least one tick, so that the search is under way when About is chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return position(main) >= 1; }, 5000)) << "the search got under way";
    bool aboutSeen = false;
    std::string logInBox;
    int positionInBox = -1;
    WhenDialogOpens(main, [&](HWND about) {
      aboutSeen = true;
      logInBox = Log(main);
      positionInBox = position(main);
      EXPECT_FALSE(IsWindowEnabled(main));
      // The search timer was already stopped by the time the box became active.
      EXPECT_FALSE(window::WindowOf(main)->IsTimerRunning(SEARCH_TIMER_ID));
      // The owner is inert, not greyed out.
      EXPECT_TRUE(Widget(main).isEnabled());
      EXPECT_TRUE(Button(main, IDC_START)->isEnabled());
      Key(about, Qt::Key_Escape);
    });
    ChooseAboutFromSystemMenu(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return aboutSeen && QApplication::activeModalWidget() == &Widget(main); }));
    // However many silent addresses were polled before the command, the stop line names the
    // next one, and it was written before the box opened.
    const std::string stopped = Cp1251(
                                    "Обнаружено последовательных портов: 1\r\nПоследовательный порт COM1\r\n"
                                    "Поиск остановлен, порт COM1, сетевой номер ") +
                                std::to_string(positionInBox) + "\r\n";
    // The stop line was already in the log when the box opened, and it names the position read at
    // that moment.
    EXPECT_EQ(logInBox, stopped);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(Button(main, IDC_START)->isEnabled());
    EXPECT_FALSE(Button(main, IDC_STOP)->isEnabled());
    // More than a period: a running timer would have polled the next address by now.
    QTest::qWait(450);
    EXPECT_EQ(Log(main), stopped);
    // The position did not move after the box closed, so no tick ran.
    EXPECT_EQ(position(main), positionInBox);
    Click(main, IDC_EXIT);
  });
}

TEST_F(SearchWindowOnFakePortTest, AZeroByteInANameShowsAsNothingAndTheLogGoesOn) {
  // In a request, byte 1 holds the address and byte 5 the parameter, read here as the responder
  // uses them.
  device_.SetResponder([](int, const serial::Bytes& request) -> serial::Bytes {
    const int address = request[1];
    const int param = request[5];
    // Every address but 0 stays silent, with an empty reply.
    if (address != 0) return {};
    // The model name for parameter 0 ends in two zero bytes; the expected line shows it as ЗРН-7
    // with nothing where they were.
    return test_support::ParamReply(address, param, param == 0 ? "ZRN7\0\0"s : param == 1 ? "150303"s : "VELTRA"s);
  });
  RunMainWindow([&](HWND main) {
    Click(main, IDC_START);
    // Waits up to 3 s for the maker's name, which shows that the whole instrument line was
    // written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogView(main)->toPlainText().contains(QStringLiteral("ВЕЛТРА")); }, 3000));
    Click(main, IDC_STOP);
    // The stop line names the next address, 1 unless the machine stalled for another tick.
    EXPECT_TRUE(LogView(main)->toPlainText().startsWith(
        QStringLiteral("Обнаружено последовательных портов: 1\nПоследовательный порт COM1\n"
                       "ВАРНИСТ ЗРН-7,  сетевой номер 0,  15.03.03,  НПП \"ВЕЛТРА\"\n"
                       "Поиск остановлен, порт COM1, сетевой номер ")))
        << LogView(main)->toPlainText().toStdString();
    // The window's own text has no zero byte, while the program's log below still holds it.
    EXPECT_EQ(Log(main).find('\0'), std::string_view::npos) << "zero bytes stop at the window's edge";
    EXPECT_NE(static_cast<CSearchDlg*>(CWnd::FromHandlePermanent(main))->m_log.Bytes().find('\0'),
              std::string_view::npos)
        << "the program's log keeps the byte";
    Click(main, IDC_EXIT);
  });
}

TEST_F(SearchWindowOnFakePortTest, TheLogKeepsTheReadersScrollPositionAndOtherwiseFollows) {
  // Every address answers with an error reply, so each tick adds a line and the log soon grows
  // longer than the view.
  device_.SetResponder(
      [](int, const serial::Bytes& request) { return test_support::ErrorReply(request[1], request[5], 7); });
  RunMainWindow([&](HWND main) {
    Click(main, IDC_START);
    const auto tick = [&](int count) {
      // Each SendMessageA of WM_TIMER runs one search tick at once, so the test does not wait for
      // the timer's period.
      for (int i = 0; i < count; ++i) SendMessageA(main, WM_TIMER, SEARCH_TIMER_ID, 0);
    };
    tick(30);
    QScrollBar* scroll = LogView(main)->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "follows the newest line";

    // Moving away from the bottom marks the reader as scrolled up, and new lines must leave the
    // position alone.
    scroll->setValue(3);
    tick(5);
    EXPECT_EQ(scroll->value(), 3) << "the reader scrolled up";

    // Back at the bottom, the view follows the newest line again.
    scroll->setValue(scroll->maximum());
    tick(5);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_TRUE(LogView(main)->toPlainText().endsWith(QStringLiteral("Ошибка обмена\n")));
    Click(main, IDC_EXIT);
  });
}

TEST_F(SearchWindowOnFakePortTest, AnInstrumentLineShowsWholeAndALongerOneIsReachedWithEnd) {
  struct Case {
    const char* name;
    std::string maker;  // what the instrument at address 5 answers for parameter 2
    QString line;       // its line in the log
    bool fits;
  } cases[] = {
      {"the worked example", "VELTRA", QStringLiteral("ВАРНИСТ ЗРН-101,  сетевой номер 5,  15.03.03,  НПП \"ВЕЛТРА\""),
       true},
      {"a maker's name too long for the view", "Izmeritelnaya tekhnika Ltd",
       QStringLiteral("ВАРНИСТ ЗРН-101,  сетевой номер 5,  15.03.03,  Izmeritelnaya tekhnika Ltd"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The responder captures c by reference and is replaced before each case's run, so each run
    // answers with that case's maker.
    device_.SetResponder([&](int, const serial::Bytes& request) -> serial::Bytes {
      const int address = request[1];
      const int param = request[5];
      if (address != 5) return {};
      return test_support::ParamReply(address, param, param == 0 ? "ZRN101" : param == 1 ? "150303" : c.maker);
    });
    RunMainWindow([&](HWND main) {
      Click(main, IDC_START);
      // Six ticks poll addresses 0 to 5, so the instrument at address 5 has answered before the
      // checks.
      for (int address = 0; address <= 5; ++address) SendMessageA(main, WM_TIMER, SEARCH_TIMER_ID, 0);
      qt_window::LogView& log = *LogView(main);
      // The port count, the port header, then the instrument.
      ASSERT_EQ(log.document()->findBlockByNumber(2).text(), c.line) << log.toPlainText().toStdString();

      // The width the line needs is its text advance plus the document margin on both sides; it
      // must fit the viewport exactly when the case says it fits.
      const qreal needed = QFontMetricsF(log.font()).horizontalAdvance(c.line) + 2 * log.document()->documentMargin();
      EXPECT_EQ(needed <= log.viewport()->width(), c.fits) << needed << " px in a view of " << log.viewport()->width();
      QScrollBar& sideways = *log.horizontalScrollBar();
      // The horizontal range is 0 only when the line fits, yet the scroll bar stays hidden in both
      // cases; a long line is reached with the caret.
      EXPECT_EQ(sideways.maximum() == 0, c.fits) << "no part of the text lies outside the view";
      EXPECT_FALSE(sideways.isVisible());

      // The reader reaches the rest of a long line with the caret: End shows its end, Home its start.
      Click(main, IDC_LOG);
      // Ctrl+Home goes to the first block, and two Downs reach block 2, the instrument line,
      // before End moves to its end.
      Key(main, Qt::Key_Home, Qt::ControlModifier);
      Key(main, Qt::Key_Down);
      Key(main, Qt::Key_Down);
      Key(main, Qt::Key_End);
      EXPECT_EQ(sideways.value(), sideways.maximum());
      EXPECT_TRUE(log.viewport()->rect().contains(log.cursorRect())) << "the caret after the line's last character";
      Key(main, Qt::Key_Home);
      EXPECT_EQ(sideways.value(), 0);
      Click(main, IDC_EXIT);
    });
  }
}

}  // namespace
