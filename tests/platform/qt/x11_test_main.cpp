// GoogleTest main for tests on a real X server: the run starts its own Xvfb and one
// QApplication on the xcb platform over it. The server outlives the application, which
// treats a lost connection as fatal. Without Xvfb the application runs offscreen and the
// tests skip themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/platform/qt/xvfb_server.h"

namespace test_support {

namespace {
std::string g_display;
}  // namespace

const std::string& TestDisplay() { return g_display; }

}  // namespace test_support

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no server.
  const std::optional<test_support::XvfbServer> server =
      GTEST_FLAG_GET(list_tests) ? std::nullopt : test_support::XvfbServer::Start();
  if (server) {
    test_support::g_display = server->Display();
    setenv("DISPLAY", server->Display().c_str(), 1);
    // No session bus: the toolkit would otherwise have D-Bus try to start one for this display.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  }
  setenv("QT_QPA_PLATFORM", server ? "xcb" : "offscreen", 1);
  int status = 0;
  {
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    status = RUN_ALL_TESTS();
  }
  return status;
}
