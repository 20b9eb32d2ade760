/*
 * Clicks the left mouse button at a screen point through the XTest extension, over a display
 * connection opened in the constructor and closed in the destructor. IsReady reports whether that
 * connection opened and the server offers XTest; Click assumes both hold.
 */
#include "tests/ui/xtest_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

XTestPointer::XTestPointer(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}

XTestPointer::~XTestPointer() {
  if (m_display) XCloseDisplay(m_display);
}

bool XTestPointer::IsReady() const {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return m_display && XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
}

void XTestPointer::Click(int x, int y) {
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
  // Flushes the faked motion and button events and waits for the server to process them, so the
  // click has reached the server before Click returns.
  XSync(m_display, False);
}

}  // namespace testsupport
