#include "scan/open_port_scan.h"

#include "scan/address_sweep.h"
#include "scan/port_line.h"
#include "scan/port_outcome.h"

namespace scan {

void ScanOpenPort(PortReport& report, PortIo& io, const std::string& portName, const ScanOptions& options,
                  ScanControl& control, const std::string& programName) {
  PortLine line(io, control.stop, options.echo);
  const int total = static_cast<int>(options.addresses.size());
  const SweepEnd end = AddressSweep(report, line, options, control).Run();
  report.echo = line.Echoes();
  if (end.noisy) {
    SetOutcome(report, NoisyLine(programName, portName, end.noiseAddresses, report.addressesDone, total));
  } else if (line.Fault() != LineFault::kNone) {
    SetOutcome(report, FailedLine(programName, portName, line, report.addressesDone, total));
  } else if (report.addressesDone < total) {
    SetOutcome(report, StoppedPort(programName, portName, report.addressesDone, total));
  }
}

}  // namespace scan
