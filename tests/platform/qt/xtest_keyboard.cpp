/*
 * Opens its own X connection when built and closes it when destroyed. Press, Release and Tap all
 * go through Send, which turns the keysym into a keycode from the server's current keyboard
 * mapping, fakes the key event, and then syncs. FocusWindow asks the same connection which window
 * has the focus. The other calls use display_ unchecked, so IsReady should be true before they are
 * used.
 */
#include "tests/platform/qt/xtest_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test_support {

XTestKeyboard::XTestKeyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XTestKeyboard::~XTestKeyboard() {
  if (display_) XCloseDisplay(display_);
}

bool XTestKeyboard::IsReady() const {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return display_ && XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
}

void XTestKeyboard::Press(unsigned long keysym) { Send(keysym, true); }

void XTestKeyboard::Release(unsigned long keysym) { Send(keysym, false); }

// Each half syncs before returning, so the server takes the press before the release is sent.
void XTestKeyboard::Tap(unsigned long keysym) {
  Press(keysym);
  Release(keysym);
}

unsigned long XTestKeyboard::FocusWindow() {
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display_, &focus, &revertTo);
  return focus;
}

// XSync(False) keeps queued events and blocks until the server has handled the fake event, which
// is what lets Press and Release return only once it has been taken.
void XTestKeyboard::Send(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
  XSync(display_, False);
}

}  // namespace test_support
