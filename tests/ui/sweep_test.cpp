// The search sweep, tick by tick: log lines, progress, buttons and timer.
#include <string>
#include <vector>

#include "platform/beep/message_beep.h"
#include "search_fixture.h"

namespace {

using test_support::Cp1251Eq;

constexpr const char* kPortsFound1 = "Обнаружено последовательных портов: 1\r\n";
constexpr const char* kHeader1 = "Последовательный порт COM1\r\n";
constexpr const char* kNoneFound = "Подключенные к порту приборы не обнаружены.\r\n";
constexpr const char* kDone = "Поиск завершен\r\n";

// Counts matches that do not overlap, since each search starts right after the end of the last
// match.
int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Start writes the ports line and sets the range to 256, one step per address. Each tick polls one
// address, and tick 1 first writes the port header. The instrument at address 5 is logged on tick
// 6, tick 256 polls address 255, and tick 257 writes the completion line while the position stays
// at 256.
TEST_F(SearchDialogTest, WorkedExampleLineByLine) {
  PresentPorts(1);
  PlaceInstrument(1, 5, "ZRN101", "150303", "VELTRA");
  struct Checkpoint {
    int ticks;  // ticks since Start
    std::string log;
    int position;
  };
  // The six date digits 150303 are shown in pairs as 15.03.03; the name and maker codes are shown
  // under their display names.
  const std::string instrument = "ВАРНИСТ ЗРН-101,  сетевой номер 5,  15.03.03,  НПП \"ВЕЛТРА\"\r\n";
  const std::vector<Checkpoint> checkpoints = {
      {0, kPortsFound1, 0},
      {1, std::string(kPortsFound1) + kHeader1, 1},
      {5, std::string(kPortsFound1) + kHeader1, 5},
      {6, std::string(kPortsFound1) + kHeader1 + instrument, 6},
      {256, std::string(kPortsFound1) + kHeader1 + instrument, 256},
      {257, std::string(kPortsFound1) + kHeader1 + instrument + kDone, 256},
  };
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    EXPECT_EQ(Progress(dlg).high, 256);
    int ticks = 0;
    for (const Checkpoint& c : checkpoints) {
      // Fires only the ticks between the last checkpoint and this one, so the ticks add up to
      // c.ticks since Start.
      Tick(dlg, c.ticks - ticks);
      ticks = c.ticks;
      SCOPED_TRACE("after tick " + std::to_string(c.ticks));
      EXPECT_THAT(Log(dlg), Cp1251Eq(c.log));
      // The text in the control must stay byte for byte equal to the dialog's m_log.
      EXPECT_EQ(Log(dlg), Object(dlg).m_log.Bytes());
      EXPECT_EQ(Progress(dlg).pos, c.position);
      // Only the completion tick, 257, re-enables Start, disables Stop and kills the timer.
      const bool done = c.ticks == 257;
      EXPECT_EQ(Enabled(dlg, IDC_START), done);
      EXPECT_EQ(Enabled(dlg, IDC_STOP), !done);
      EXPECT_EQ(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID), !done);
    }
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, EveryLineIsShownAsItIsAppended) {
  PresentPorts(1);
  PlaceInstrument(1, 0, "PVT205", "150304", "PLANT1");
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    const std::size_t before = windows_.TextChanges().size();
    Tick(dlg);
    const auto& changes = windows_.TextChanges();
    // A single tick sets the log text twice, once with the header and once with the instrument
    // line at address 0, so each line is shown as soon as it is appended.
    ASSERT_EQ(changes.size(), before + 2);
    EXPECT_THAT(changes[before].text, Cp1251Eq(std::string(kPortsFound1) + kHeader1));
    EXPECT_THAT(changes[before + 1].text, Cp1251Eq(std::string(kPortsFound1) + kHeader1 +
                                                   "ВАРНИСТ ПВТ-205,  сетевой номер 0,  15.03.04,  PLANT1\r\n"));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// With no port found, the range is 0 to 0 and Start still switches to the running state; the first
// tick writes the completion line without opening any port.
TEST_F(SearchDialogTest, NoPortFoundCompletesOnTheFirstTick) {
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    EXPECT_THAT(Log(dlg), Cp1251Eq("Обнаружено последовательных портов: 0\r\n"));
    EXPECT_EQ(Progress(dlg).low, 0);
    EXPECT_EQ(Progress(dlg).high, 0);
    EXPECT_FALSE(Enabled(dlg, IDC_START));
    EXPECT_TRUE(Enabled(dlg, IDC_STOP));
    const auto opensBefore = device_.OpenAttempts().size();

    Tick(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string("Обнаружено последовательных портов: 0\r\n") + kDone));
    EXPECT_EQ(device_.OpenAttempts().size(), opensBefore);
    EXPECT_TRUE(Enabled(dlg, IDC_START));
    EXPECT_FALSE(Enabled(dlg, IDC_STOP));
    EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// Tick 256 polls address 255 and, since nothing answered, appends the none-found line; tick 257
// then writes the completion line.
TEST_F(SearchDialogTest, OnePortWithoutInstrumentsEndsInTheNoneFoundLine) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 255);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1));
    Tick(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 + kNoneFound));
    EXPECT_EQ(Progress(dlg).pos, 256);
    Tick(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 + kNoneFound + kDone));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

// Two ports give the range 0 to 512: ticks 1 to 256 sweep COM1, ticks 257 to 512 sweep COM2, and
// tick 513 completes the search.
TEST_F(SearchDialogTest, TwoPortsAreSweptOneAfterTheOther) {
  PresentPorts(2);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    EXPECT_EQ(Progress(dlg).high, 512);
    Tick(dlg, 256);
    const std::string firstPort = std::string("Обнаружено последовательных портов: 2\r\n") + kHeader1 + kNoneFound;
    EXPECT_THAT(Log(dlg), Cp1251Eq(firstPort));

    const auto opensBefore = device_.OpenAttempts().size();
    // The port changes on this tick: it opens COM2 once and writes the COM2 header before polling.
    Tick(dlg);  // tick 257 polls COM2 address 0
    EXPECT_THAT(Log(dlg), Cp1251Eq(firstPort + "Последовательный порт COM2\r\n"));
    EXPECT_EQ(device_.OpenAttempts().back(), 2);
    EXPECT_EQ(device_.OpenAttempts().size(), opensBefore + 1);

    Tick(dlg, 255);
    // After 512 ticks every address has been polled, but the timer runs on until the completion
    // tick.
    EXPECT_TRUE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
    Tick(dlg);  // tick 513
    EXPECT_THAT(Log(dlg), Cp1251Eq(firstPort + "Последовательный порт COM2\r\n" + kNoneFound + kDone));
    EXPECT_EQ(Progress(dlg).pos, 512);
    EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, ResultCodesBecomeTheirLines) {
  struct Case {
    const char* name;
    Answer answer;
    std::string line;  // what the poll of address 0 appends
  };
  // Builds an Answer that replies to every request with an error frame carrying the given code.
  auto errorCode = [](BYTE code) {
    return [code](int address, int param) { return test_support::ErrorReply(address, param, code); };
  };
  // Codes 2, 3, 4 and 255 each have their own line, while any other non-zero code, such as 1, 7 or
  // 254, gives the general exchange-error line.
  const std::vector<Case> cases = {
      {"not ready", errorCode(2), "Прибор не готов к обмену данными\r\n"},
      {"no parameter", errorCode(3), "Ошибка запроса. Описание параметра отсутствует.\r\n"},
      {"no data", errorCode(4), "Данные не готовы.\r\n"},
      {"faulty", errorCode(255), "Прибор неисправен.\r\n"},
      {"code 1", errorCode(1), "Ошибка обмена\r\n"},
      {"code 7", errorCode(7), "Ошибка обмена\r\n"},
      {"code 254", errorCode(254), "Ошибка обмена\r\n"},
      {"bad checksum",
       [](int address, int param) {
         Bytes frame = test_support::ParamReply(address, param, "ZRN101");
         // Adding one to the last byte, the checksum, breaks the sum; the BYTE cast wraps 255 to
         // 0, so the byte always changes.
         frame.back() = static_cast<BYTE>(frame.back() + 1);
         return frame;
       },
       "Ошибка контрольной суммы\r\n"},
  };
  PresentPorts(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map entry for COM1 address 0 is replaced in each case, so only this case's answer is
    // used.
    PlaceInstrument(1, 0, c.answer);
    RunDialog([&](HWND dlg) {
      window::ClickButton(dlg, IDC_START);
      Tick(dlg);
      EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 + c.line));
      // An error line does not count as a found instrument.
      Tick(dlg, 255);
      EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 + c.line + kNoneFound));
      window::ClickButton(dlg, IDC_EXIT);
    });
  }
}

TEST_F(SearchDialogTest, InstrumentLineKeepsItsSeparatorsWhenDateAndMakerFail) {
  PresentPorts(1);
  // Only the name request (param 0) succeeds; date and maker fail with code 2.
  PlaceInstrument(1, 5, [](int address, int param) {
    return param == 0 ? test_support::ParamReply(address, param, "ZRN101")
                      : test_support::ErrorReply(address, param, 2);
  });
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 6);
    // The failed fields stay empty but keep their separators, and their errors add no line of
    // their own.
    EXPECT_THAT(Log(dlg),
                Cp1251Eq(std::string(kPortsFound1) + kHeader1 + "ВАРНИСТ ЗРН-101,  сетевой номер 5,  ,  \r\n"));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, TwoInstrumentsOnOnePortInAddressOrder) {
  PresentPorts(1);
  // A name code without a display name ("TEST") and a seven-digit date are shown as they are,
  // while a six-digit date gets its dots.
  PlaceInstrument(1, 9, "TEST", "1503041", "VELTRA2");
  PlaceInstrument(1, 200, "PVT205", "150304", "PLANT1");
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    // Address 9 is polled on tick 10 and address 200 on tick 201, so the lines come in address
    // order before the completion line.
    Tick(dlg, 257);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 +
                                   "TEST,  сетевой номер 9,  1503041,  НПП \"ВЕЛТРА\"\r\n"
                                   "ВАРНИСТ ПВТ-205,  сетевой номер 200,  15.03.04,  PLANT1\r\n" +
                                   kDone));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, StopNamesWhereTheSweepStood) {
  struct Case {
    const char* name;
    int ports;
    int ticks;
    const char* stopLine;
  };
  // Stop names the address the next tick would poll: after 256 ticks on one port that is address 0
  // again, still on COM1, and after 256 + 18 ticks COM2 has polled addresses 0 to 17, so it names
  // 18.
  const Case cases[] = {
      {"before the first tick", 1, 0, "Поиск остановлен, порт COM0, сетевой номер 0\r\n"},
      {"after COM1 address 255", 1, 256, "Поиск остановлен, порт COM1, сетевой номер 0\r\n"},
      {"after COM2 address 17", 2, 256 + 18, "Поиск остановлен, порт COM2, сетевой номер 18\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Presence set in an earlier case is not cleared here; the third case adds COM2 to COM1.
    PresentPorts(c.ports);
    RunDialog([&](HWND dlg) {
      window::ClickButton(dlg, IDC_START);
      Tick(dlg, c.ticks);
      const std::string before(Log(dlg));
      const int position = Progress(dlg).pos;

      window::ClickButton(dlg, IDC_STOP);
      EXPECT_EQ(Log(dlg), before + Cp1251(c.stopLine));
      // Stop keeps the progress position where the sweep stood.
      EXPECT_EQ(Progress(dlg).pos, position);
      EXPECT_TRUE(Enabled(dlg, IDC_START));
      EXPECT_FALSE(Enabled(dlg, IDC_STOP));
      EXPECT_FALSE(window::WindowOf(dlg)->IsTimerRunning(SEARCH_TIMER_ID));
      // A period that had already passed brings no tick after Stop.
      Tick(dlg);
      EXPECT_EQ(Log(dlg), before + Cp1251(c.stopLine));
      window::ClickButton(dlg, IDC_EXIT);
    });
  }
}

TEST_F(SearchDialogTest, StopTakesEffectBeforeATickThatWasAlreadyDue) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 3);
    // The period passes while the Stop click is already waiting: the click is handled first.
    window::QueueTimerTick(dlg, SEARCH_TIMER_ID);
    window::ClickButton(dlg, IDC_STOP);
    // The click is handled first and kills the timer, so the queued tick is not delivered and
    // nothing is polled after the stop line.
    EXPECT_FALSE(window::DeliverPendingTicks());
    EXPECT_THAT(Log(dlg),
                Cp1251Eq(std::string(kPortsFound1) + kHeader1 + "Поиск остановлен, порт COM1, сетевой номер 3\r\n"));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, StartAfterStopBeginsANewSearch) {
  PresentPorts(2);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 300);
    window::ClickButton(dlg, IDC_STOP);

    window::ClickButton(dlg, IDC_START);
    // Start after a stop clears the log, writes a fresh ports line and sets the position back to
    // 0.
    EXPECT_THAT(Log(dlg), Cp1251Eq("Обнаружено последовательных портов: 2\r\n"));
    EXPECT_EQ(Progress(dlg).pos, 0);
    Tick(dlg);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string("Обнаружено последовательных портов: 2\r\n") + kHeader1));
    // Byte 1 of the request is the address, the same byte the fixture's responder reads, so
    // address 0 on COM1 is polled again.
    EXPECT_EQ(device_.Writes().back()[1], 0);  // address 0 polled again
    EXPECT_EQ(device_.OpenAttempts().back(), 1);
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, TimerMessageWithAnotherIdChangesNothing) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 2);
    const std::string log(Log(dlg));
    const auto opens = device_.OpenAttempts().size();
    // Only SEARCH_TIMER_ID drives the sweep; a timer message with id 2 leaves the log, the
    // position and the port untouched.
    SendMessageA(dlg, WM_TIMER, 2, 0);
    EXPECT_EQ(Log(dlg), log);
    EXPECT_EQ(Progress(dlg).pos, 2);
    EXPECT_EQ(device_.OpenAttempts().size(), opens);
    Tick(dlg);  // the sweep goes on at address 2
    EXPECT_EQ(device_.Writes().back()[1], 2);
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, PortThatVanishesGivesAnErrorLineAndABeepPerAddress) {
  PresentPorts(1);
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 10);
    device_.SetPresence(1, serial::FakeDevice::Presence::kAbsent);
    const long beeps = MessageBeepCount();
    const int rung = windows_.Beeps();

    // Addresses 10 to 255 are 256 − 10 = 246 polls, and each one fails to reach the port.
    Tick(dlg, 246);  // addresses 10 to 255
    const std::string portError = Cp1251("Ошибка доступа к последовательному порту\r\n");
    // Each failed poll writes its own port-error line and beeps once, counted both by
    // MessageBeepCount and by the window backend.
    EXPECT_EQ(CountOf(Log(dlg), portError), 246);
    EXPECT_EQ(MessageBeepCount() - beeps, 246);
    EXPECT_EQ(windows_.Beeps() - rung, 246);
    const std::string log(Log(dlg));
    // The log ends with the last port error followed by the none-found line: port errors do not
    // count as instruments.
    EXPECT_EQ(log.substr(log.size() - portError.size() - Cp1251(kNoneFound).size()), portError + Cp1251(kNoneFound));
    EXPECT_EQ(Progress(dlg).pos, 256);
    Tick(dlg);
    EXPECT_EQ(std::string(Log(dlg)), log + Cp1251(kDone));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

TEST_F(SearchDialogTest, ErrorCodeZeroCountsAsAnAnswer) {
  PresentPorts(1);
  // An error frame with code 0 is treated as a reply: a line is written for address 0 with an
  // empty name, date and maker.
  PlaceInstrument(1, 0, [](int address, int param) { return test_support::ErrorReply(address, param, 0); });
  RunDialog([&](HWND dlg) {
    window::ClickButton(dlg, IDC_START);
    Tick(dlg, 257);
    EXPECT_THAT(Log(dlg), Cp1251Eq(std::string(kPortsFound1) + kHeader1 + ",  сетевой номер 0,  ,  \r\n" + kDone));
    window::ClickButton(dlg, IDC_EXIT);
  });
}

}  // namespace
