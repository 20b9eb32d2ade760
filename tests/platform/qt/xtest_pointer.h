// Real pointer input through the X server's XTest extension, on a connection of its own: the
// events reach the application through its X socket like a user's.
#pragma once

#include <string>

struct _XDisplay;

namespace test_support {

class XTestPointer {
 public:
  explicit XTestPointer(const std::string& display);
  ~XTestPointer();
  XTestPointer(const XTestPointer&) = delete;
  XTestPointer& operator=(const XTestPointer&) = delete;

  // False when the display cannot be reached or has no XTest extension.
  bool IsReady() const;
  // Moves the pointer to (x, y) on the screen and clicks the left button there; returns once
  // the server has taken the events, so they are on their way to the application.
  void Click(int x, int y);

 private:
  _XDisplay* display_;
};

}  // namespace test_support
