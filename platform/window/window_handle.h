// HWND and HMENU: the names of a window of the dialog layer and of its system menu.
// A window handle is a slot of the layer's window table and the generation that slot had when
// the window was made. When the window is destroyed its slot moves on to the next generation
// before another window may take it, so a handle kept past its window's end names no window,
// even when a new window takes the same slot or the same memory: every call that takes a
// handle refuses it as it refuses the null handle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace window {

class WindowHandle {
 public:
  // The null handle, also written `nullptr`.
  constexpr WindowHandle() = default;
  constexpr WindowHandle(std::nullptr_t) {}
  // Only the window table makes the handles of windows (window_table.cpp).
  constexpr WindowHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}

  constexpr std::uint32_t Slot() const { return slot_; }
  // 0 for the null handle; a window's handle never has generation 0.
  constexpr std::uint32_t Generation() const { return generation_; }
  // The handle as one number, as a message parameter carries it: generation high, slot low.
  constexpr std::uint64_t Value() const { return (std::uint64_t{generation_} << 32) | slot_; }

  constexpr explicit operator bool() const { return generation_ != 0; }
  constexpr bool operator==(const WindowHandle&) const = default;

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A system menu is named by its window's handle, so it names nothing once the window is gone.
class MenuHandle {
 public:
  constexpr MenuHandle() = default;
  constexpr MenuHandle(std::nullptr_t) {}
  constexpr explicit MenuHandle(WindowHandle owner) : owner_(owner) {}

  constexpr WindowHandle Owner() const { return owner_; }
  constexpr explicit operator bool() const { return static_cast<bool>(owner_); }
  constexpr bool operator==(const MenuHandle&) const = default;

 private:
  WindowHandle owner_;
};

}  // namespace window
