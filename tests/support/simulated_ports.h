// A fixture that owns simulated instruments and maps their pseudo-terminals as the program's
// COM ports for the length of one test. Destroying the fixture stops the simulator.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/serial/winserial.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

namespace test_support {

class SimulatedPortsTest : public ::testing::Test {
 protected:
  ~SimulatedPortsTest() override {
    simulator_.reset();
    MapPorts("");
  }

  // Starts the instruments of `scenarioText` and maps their ports; false on a scenario mistake.
  bool Simulate(const std::string& scenarioText) {
    std::string error;
    const std::optional<sim::Scenario> scenario = sim::ParseScenario(scenarioText, &error);
    if (!scenario) {
      ADD_FAILURE() << error;
      return false;
    }
    simulator_ = std::make_unique<sim::Simulator>(*scenario);
    MapPorts(simulator_->PortMap());
    return true;
  }

  // The serial layer reads the map when it is rebuilt.
  static void MapPorts(const std::string& setting) {
    setenv("INSTRUMENT_SEARCH_PORTS", setting.c_str(), 1);
    RescanSerialPorts();
  }

  std::unique_ptr<sim::Simulator> simulator_;
};

// Milliseconds that `action` took on the wall clock.
template <typename Action>
double MillisecondsOf(Action&& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace test_support
