/*
 * Opens its own X connection, freed on destruction. Click moves the pointer on the default screen,
 * then presses and releases button 1 there, and syncs. Check IsReady before clicking, because
 * Click uses display_ unchecked.
 */
#include "tests/platform/qt/xtest_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test_support {

XTestPointer::XTestPointer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XTestPointer::~XTestPointer() {
  if (display_) XCloseDisplay(display_);
}

bool XTestPointer::IsReady() const {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return display_ && XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
}

void XTestPointer::Click(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  XSync(display_, False);
}

}  // namespace test_support
