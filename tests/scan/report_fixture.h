// One small report that the scan's tests share: a searched port with an instrument, an error
// reply and a late answer, and a busy port of a USB adapter that the COM port map does not
// name.
#pragma once

#include <chrono>

#include "platform/text/codepage1251.h"
#include "scan/scan_report.h"

inline scan::ScanReport TwoPortReport() {
  scan::PortReport searched;
  searched.com = 1;
  searched.device = "/dev/pts/3";
  searched.status = scan::PortStatus::kSearched;
  searched.instruments = {{.address = 5,
                           .name = Utf8ToCp1251("ВАРНИСТ ЗРН-101"),
                           .date = "15.03.03",
                           .maker = Utf8ToCp1251("НПП \"ВЕЛТРА\"")}};
  searched.errors = {{.address = 9, .result = 2, .text = Utf8ToCp1251("Прибор не готов к обмену данными")}};
  searched.lateAnswers = {12};
  searched.addressesDone = 256;

  scan::PortReport busy;
  busy.device = "/dev/ttyUSB0";
  busy.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  busy.usb = serial::UsbFacts{.vid = "0403",
                              .pid = "6001",
                              .serial = "A10K1234",
                              .manufacturer = "FTDI",
                              .product = "FT232R USB UART",
                              .driver = "ftdi_sio",
                              .usbPath = "1-1.4",
                              .latencyTimerMs = 16};
  busy.status = scan::PortStatus::kBusy;
  busy.reason = "/dev/ttyUSB0: busy, another program holds it";

  // 2026-12-13 00:00:00.5 UTC.
  const std::chrono::system_clock::time_point finished{std::chrono::milliseconds{1797120000500}};
  return scan::ScanReport{.ports = {searched, busy}, .elapsedMs = 12345, .finishedAt = finished};
}
