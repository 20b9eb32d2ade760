// A whole search on the real window, the real timer and the real serial calls, against one
// simulated instrument on a pseudo-terminal. Takes as long as the search: 257 ticks of 300 ms.
#include <cstdlib>

#include "tests/platform/qt/qt_window_fixture.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

namespace {

class FullSearchTest : public QtWindowTest {
 protected:
  FullSearchTest() : simulator_(Scenario()) { setenv("INSTRUMENT_SEARCH_PORTS", simulator_.PortMap().c_str(), 1); }
  ~FullSearchTest() override { setenv("INSTRUMENT_SEARCH_PORTS", "", 1); }

  static sim::Scenario Scenario() {
    std::string error;
    auto scenario = sim::ParseScenario("port 1\naddress 5 name ZRN101 date 150303 maker VELTRA\n", &error);
    EXPECT_TRUE(scenario) << error;
    return *scenario;
  }

  sim::Simulator simulator_;
};

TEST_F(FullSearchTest, OnePortWithOneInstrumentGivesTheWholeLog) {
  RunMainWindow([&](HWND main) {
    Click(main, IDC_START);
    // 257 ticks of 300 ms; a generous bound for a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(main, IDC_START)->isEnabled(); }, 150000));
    EXPECT_FALSE(Button(main, IDC_STOP)->isEnabled());
    EXPECT_EQ(Progress(main)->maximum(), 256);
    EXPECT_EQ(Progress(main)->value(), 256);
    EXPECT_EQ(simulator_.Requests(1).size(), 256u + 2u) << "one request a silent address, three at address 5";
    Click(main, IDC_EXIT);
  });
  EXPECT_EQ(m_log, Cp1251("Обнаружено последовательных портов: 1\r\n"
                          "Последовательный порт COM1\r\n"
                          "ВАРНИСТ ЗРН-101,  сетевой номер 5,  15.03.03,  НПП \"ВЕЛТРА\"\r\n"
                          "Поиск завершен\r\n"));
}

}  // namespace
