// Real key presses through the X server's XTest extension, on a connection of their own: the
// events reach whichever window has the keyboard focus, like a user's. A key held down long
// enough is repeated by the server itself, as a user's held key is.
#pragma once

#include <string>

struct _XDisplay;

namespace test_support {

class XTestKeyboard {
 public:
  explicit XTestKeyboard(const std::string& display);
  ~XTestKeyboard();
  XTestKeyboard(const XTestKeyboard&) = delete;
  XTestKeyboard& operator=(const XTestKeyboard&) = delete;

  // False when the display cannot be reached or has no XTest extension.
  bool IsReady() const;
  // Presses or releases the key that types `keysym` (XK_Return, XK_space...); returns once the
  // server has taken the event.
  void Press(unsigned long keysym);
  void Release(unsigned long keysym);
  void Tap(unsigned long keysym);
  // The window that has the keyboard focus now, as the server sees it. A program's request
  // for the focus travels on its own connection, so it may not have reached the server yet
  // when the program already counts its window as active.
  unsigned long FocusWindow();

 private:
  void Send(unsigned long keysym, bool down);

  _XDisplay* display_;
};

}  // namespace test_support
