// The main dialog run by the headless window backend against an in-memory serial device on
// which the test places ports and instruments. A test hands the dialog's modal run a script
// that sends it input (clicks, ticks, keys) and reads the controls back.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/serial/fake/fake_device.h"
#include "platform/window/backend.h"
#include "platform/window/headless/headless_backend.h"
#include "res/resource.h"
#include "tests/support/cp1251_matchers.h"
#include "tests/support/instrument_frames.h"
#include "ui/search_dlg.h"

class SearchDialogTest : public ::testing::Test {
 protected:
  using Bytes = test_support::Bytes;
  // The reply of one instrument to a request for `param`; empty: silence.
  using Answer = std::function<Bytes(int address, int param)>;

  SearchDialogTest() {
    device_.SetResponder([this](int com, const Bytes& request) -> Bytes {
      const int address = request[1];
      const auto found = instruments_.find({com, address});
      return found == instruments_.end() ? Bytes{} : found->second(address, request[5]);
    });
  }

  void PresentPorts(int count) {
    for (int com = 1; com <= count; ++com) device_.SetPresence(com, serial::FakeDevice::Presence::kPresent);
  }

  // An instrument that answers the three identity requests with these data bytes.
  void PlaceInstrument(int com, int address, std::string name, std::string date, std::string maker) {
    instruments_[{com, address}] = [=](int addr, int param) {
      const std::string& data = param == 0 ? name : param == 1 ? date : maker;
      return test_support::ParamReply(addr, param, data);
    };
  }

  void PlaceInstrument(int com, int address, Answer answer) { instruments_[{com, address}] = std::move(answer); }

  // Runs a fresh main dialog as the application's main window, as start-up does; `script`
  // acts inside its modal run. Returns DoModal's result.
  INT_PTR RunDialog(std::function<void(HWND)> script) {
    CSearchDlg dialog;
    app_.m_pMainWnd = &dialog;
    windows_.PushModalScript(std::move(script));
    return dialog.DoModal();
  }

  static std::string_view ControlText(HWND dialog, int id) { return window::WindowOf(GetDlgItem(dialog, id))->Text(); }
  static std::string_view Log(HWND dialog) { return ControlText(dialog, IDC_LOG); }
  static const window::ProgressState& Progress(HWND dialog) {
    return window::WindowOf(GetDlgItem(dialog, IDC_PROGRESS))->Progress();
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static CSearchDlg& Object(HWND dialog) { return static_cast<CSearchDlg&>(*CWnd::FromHandle(dialog)); }

  void Tick(HWND dialog, int count = 1) {
    for (int i = 0; i < count; ++i) windows_.FireTimer(dialog, SEARCH_TIMER_ID);
  }

  static std::string Cp1251(std::string_view utf8) { return test_support::Cp1251(utf8); }
  static std::string PortsFoundLine(int count) {
    return "Обнаружено последовательных портов: " + std::to_string(count) + "\r\n";
  }

  CWinApp app_;
  window::HeadlessBackend windows_;
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
  std::map<std::pair<int, int>, Answer> instruments_;
};
