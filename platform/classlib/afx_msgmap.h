// Routing tables of the class library: a static const array of entries, looked up in order
// from the most derived class to its bases; a message no entry names falls through to the
// window's default handling. Each entry carries a small adapter that unpacks wParam/lParam
// and calls the handler.
#pragma once

#include <span>

#include "platform/window/winuser.h"

class CCmdTarget;

// The class library's Help command, which it sends to the main window for F1.
inline constexpr UINT ID_HELP = 0xE146;

struct MessageEntry {
  UINT message;
  WORD code;  // WM_COMMAND: the notification code (BN_CLICKED); else 0
  int id;     // WM_COMMAND: the control or command id; else 0 (any)
  LRESULT (*call)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
  const MessageMap* base;
  std::span<const MessageEntry> entries;
};

// The first entry of `map` or its bases that takes the message; null when none does.
const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam);

// Entries for the handlers the program uses.
namespace route {

template <class T, void (T::*Handler)(UINT, LPARAM)>
constexpr MessageEntry SysCommand() {
  return {WM_SYSCOMMAND, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (static_cast<T&>(t).*Handler)(static_cast<UINT>(w), l);
            return 0;
          }};
}

template <class T, void (T::*Handler)()>
constexpr MessageEntry Paint() {
  return {WM_PAINT, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
            (static_cast<T&>(t).*Handler)();
            return 0;
          }};
}

template <class T, HCURSOR (T::*Handler)()>
constexpr MessageEntry QueryDragIcon() {
  return {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
            return reinterpret_cast<LRESULT>((static_cast<T&>(t).*Handler)());
          }};
}

template <class T, void (T::*Handler)(UINT_PTR)>
constexpr MessageEntry Timer() {
  return {WM_TIMER, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM) -> LRESULT {
            (static_cast<T&>(t).*Handler)(static_cast<UINT_PTR>(w));
            return 0;
          }};
}

template <class T, BOOL (T::*Handler)()>
constexpr MessageEntry InitDialog() {
  return {WM_INITDIALOG, 0, 0,
          [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT { return (static_cast<T&>(t).*Handler)(); }};
}

// WM_COMMAND with `code` from control or command `id`.
template <class T, void (T::*Handler)()>
constexpr MessageEntry Command(int id, WORD code = BN_CLICKED) {
  return {WM_COMMAND, code, id, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
            (static_cast<T&>(t).*Handler)();
            return 0;
          }};
}

}  // namespace route
