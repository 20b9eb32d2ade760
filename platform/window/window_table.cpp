// The window table behind the handles: one slot per window, each with the generation of its
// window. A freed slot moves on to the next generation, so no handle of its old window matches
// it again; it is taken again before the table grows, so the table never holds more slots than
// the most windows that were alive at once.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/window/layer.h"

namespace window {
namespace {

struct Slot {
  Window* window = nullptr;
  std::uint32_t generation = 1;  // of the window in the slot, or of the next one to take it
};

struct Table {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;  // taken again last-freed first
};

Table& Windows() {
  static Table table;
  return table;
}

}  // namespace

HWND AddToWindowTable(Window& window) {
  Table& table = Windows();
  if (table.free.empty()) {
    table.free.push_back(static_cast<std::uint32_t>(table.slots.size()));
    table.slots.emplace_back();
  }
  const std::uint32_t index = table.free.back();
  table.free.pop_back();
  Slot& slot = table.slots[index];
  slot.window = &window;
  return {index, slot.generation};
}

void RemoveFromWindowTable(HWND handle) {
  if (WindowOf(handle) == nullptr) return;
  Table& table = Windows();
  Slot& slot = table.slots[handle.Slot()];
  slot.window = nullptr;
  // A slot whose generations are used up is never taken again: its handles would repeat.
  if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return;
  ++slot.generation;
  table.free.push_back(handle.Slot());
}

Window* WindowOf(HWND handle) {
  const Table& table = Windows();
  if (!handle || handle.Slot() >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[handle.Slot()];
  return slot.generation == handle.Generation() ? slot.window : nullptr;
}

HWND HandleOf(const Window* window) { return window ? window->Handle() : nullptr; }

}  // namespace window
