/*
 * Inspects and drives windows on an X server through a connection of its own. It finds a window by
 * walking the window tree for an exact _NET_WM_NAME, and reads window properties, map state and
 * input focus. It can also detect a window manager, iconify a window and wait until it is
 * unmapped, or map it again. The constructor opens the display and the destructor closes it when
 * the open succeeded.
 */
#include "tests/platform/qt/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace test_support {

X11Windows::X11Windows(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

X11Windows::~X11Windows() {
  if (display_) XCloseDisplay(display_);
}

unsigned long X11Windows::Find(const std::string& title) { return FindBelow(DefaultRootWindow(display_), title); }

// A depth-first search that checks each child's title before its subtree and stops at the first
// match. It gives 0 when nothing matches or when the tree query fails.
unsigned long X11Windows::FindBelow(unsigned long parent, const std::string& title) {
  Window root = None;
  Window parentOfParent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, parent, &root, &parentOfParent, &children, &count)) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    found = Utf8Text(children[i], "_NET_WM_NAME") == title ? children[i] : FindBelow(children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// Gives -1 unless the property has exactly one 32-bit item of `type`. Xlib hands format-32 data
// back as an array of long, hence the cast.
long X11Windows::Number(unsigned long window, const char* property, unsigned long type) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1, False, type, &actualType,
                         &format, &items, &after, &data) == Success &&
      data && format == 32 && items == 1) {
    value = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return value;
}

// Reads at most 1024 32-bit units (4096 bytes) of a UTF8_STRING property, so longer text is cut.
// The result is empty when the property is absent or not 8-bit.
std::string X11Windows::Utf8Text(unsigned long window, const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024, False,
                         XInternAtom(display_, "UTF8_STRING", False), &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 8) {
    // For format 8, items counts bytes, so Xlib's terminating null is not copied.
    text.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  return text;
}

bool X11Windows::Shows(unsigned long window) {
  XWindowAttributes attributes;
  // IsViewable needs the window and all its ancestors mapped, so an iconified window reads as not
  // showing.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long X11Windows::FocusWindow() {
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display_, &focus, &revertTo);
  return focus;
}

bool X11Windows::HasWindowManager() {
  // Number gives -1 when the root has no such property, so only a set window id counts as a window
  // manager.
  return Number(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) > 0;
}

bool X11Windows::IconifyAndWaitUntilHidden(unsigned long window, int timeoutMs) {
  // Selected before the iconify request, so the UnmapNotify cannot arrive unwatched.
  XSelectInput(display_, window, StructureNotifyMask);
  XIconifyWindow(display_, window, DefaultScreen(display_));
  // Sends the request and waits until the server has processed it. The polling loop then checks
  // the queue every 5 ms until the deadline.
  XSync(display_, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool hidden = false;
  while (!hidden && std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (XCheckTypedWindowEvent(display_, window, UnmapNotify, &event)) {
      hidden = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Clears this connection's event mask again, so later events on the window no longer queue here.
  XSelectInput(display_, window, NoEventMask);
  return hidden;
}

void X11Windows::Deiconify(unsigned long window) {
  // The window manager decides when the window shows again. XSync only waits for the request to be
  // processed, so callers wait for the window separately.
  XMapWindow(display_, window);
  XSync(display_, False);
}

}  // namespace test_support
