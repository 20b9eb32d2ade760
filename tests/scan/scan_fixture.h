// Simulated instruments for the scan: targets on the simulator's pseudo-terminals, options for
// a short run, and a report written out as lines of UTF-8 that a failed test shows readably.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/codepage1251.h"
#include "scan/port_scan.h"
#include "tests/support/simulated_ports.h"

namespace scan_test {

class ScanFixture : public test_support::SimulatedPortsTest {
 protected:
  // The simulator's ports COM`coms`, as the COM port map would name them.
  std::vector<scan::PortTarget> TargetsOf(const std::vector<int>& coms) const {
    std::vector<scan::PortTarget> targets;
    for (int com : coms) {
      scan::PortTarget target;
      target.com = com;
      target.device = simulator_->PathOf(com);
      target.origin = serial::Mapping::kNamedByUser;
      targets.push_back(target);
    }
    return targets;
  }
};

inline scan::ScanOptions OptionsFor(int first, int last) {
  scan::ScanOptions options;
  for (int address = first; address <= last; ++address) options.addresses.push_back(address);
  return options;
}

// "instrument 5: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП "ВЕЛТРА"", "error 9: 2 Прибор не готов к
// обмену данными", "late 3", in address order within each kind.
inline std::vector<std::string> Findings(const scan::PortReport& port) {
  std::vector<std::string> lines;
  for (const scan::FoundInstrument& found : port.instruments) {
    lines.push_back("instrument " + std::to_string(found.address) + ": " + Cp1251ToUtf8(found.name) + " | " +
                    Cp1251ToUtf8(found.date) + " | " + Cp1251ToUtf8(found.maker));
  }
  for (const scan::AddressError& error : port.errors) {
    lines.push_back("error " + std::to_string(error.address) + ": " + std::to_string(error.result) + " " +
                    Cp1251ToUtf8(error.text));
  }
  for (int address : port.lateAnswers) lines.push_back("late " + std::to_string(address));
  return lines;
}

}  // namespace scan_test
