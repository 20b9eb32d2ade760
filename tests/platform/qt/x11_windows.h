// Another program's top-level windows, seen through a connection of the test's own: found by
// process and title, whether they show, the keyboard focus, and the requests a task bar or
// pager sends to the window manager.
#pragma once

#include <string>

struct _XDisplay;

namespace test_support {

class X11Windows {
 public:
  explicit X11Windows(const std::string& display);
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  // The client window whose title (_NET_WM_NAME) is `title`, UTF-8; 0 when there is none. A
  // window manager's frames are looked through.
  unsigned long Find(const std::string& title);
  // Mapped, with every ancestor mapped: on the screen unless covered.
  bool Shows(unsigned long window);
  // The window that has the keyboard focus, as the server sees it.
  unsigned long FocusWindow();
  // A window manager runs (it has announced itself on the root window).
  bool HasWindowManager();
  // Asks the window manager to minimise `window` (ICCCM WM_CHANGE_STATE, as a task bar does)
  // and waits at most `timeoutMs` for the window to be unmapped; false if it was not.
  bool IconifyAndWaitUntilHidden(unsigned long window, int timeoutMs);
  // Asks for `window` to be shown again after it was minimised (ICCCM: map it).
  void Deiconify(unsigned long window);

 private:
  unsigned long FindBelow(unsigned long parent, const std::string& title);
  // A property holding one 32-bit item of `type` (XA_CARDINAL, XA_WINDOW); -1 when absent.
  long Number(unsigned long window, const char* property, unsigned long type);
  std::string Utf8Text(unsigned long window, const char* property);

  _XDisplay* display_;
};

}  // namespace test_support
