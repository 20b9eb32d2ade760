/*
 * Implements the system menu box: Open stores the entries and selects the first enabled one
 * through Move, Handle turns keys and presses into an Outcome, Rect sizes the box, and Draw paints
 * it. RowOf splits an entry's text into label, shortcut and access index again each time it is
 * needed, so nothing derived from the entries is cached. selected_ stays -1 while no entry is
 * enabled.
 */
#include "platform/terminal/system_menu_box.h"

#include <algorithm>
#include <cwctype>

#include "platform/terminal/screen_text.h"

namespace terminal {

namespace {

// Columns between the widest label and the widest shortcut; they are added only when some entry
// has a shortcut.
constexpr int kShortcutGap = 3;

char32_t Folded(char32_t c) { return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))); }

}  // namespace

SystemMenuBox::Row SystemMenuBox::RowOf(const MenuEntry& entry) {
  Row row;
  // Without a tab, the substr below takes the whole text and the shortcut stays empty.
  const std::size_t tab = entry.text.find(U'\t');
  if (tab != std::u32string::npos) row.shortcut = entry.text.substr(tab + 1);
  row.label = WithoutAccessMarks(std::u32string_view(entry.text).substr(0, tab), &row.accessIndex);
  return row;
}

void SystemMenuBox::Open(std::vector<MenuEntry> entries, int x, int y) {
  entries_ = std::move(entries);
  open_ = true;
  x_ = x;
  y_ = y;
  selected_ = -1;
  // Starting from -1, a step of 1 tries index 0 first.
  Move(1);
}

void SystemMenuBox::Move(int direction) {
  const int count = static_cast<int>(entries_.size());
  int index = selected_;
  // At most count steps, so the loop ends even when no entry is enabled, leaving selected_ as it
  // was; with no entries it does not run at all, which keeps the modulo from dividing by zero.
  for (int step = 0; step < count; ++step) {
    // The double modulo keeps a step of -1 in range: from 0 with count 5, (-1 % 5 + 5) % 5 = 4.
    index = ((index + direction) % count + count) % count;
    const MenuEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (!entry.separator && entry.enabled) {
      selected_ = index;
      return;
    }
  }
}

SystemMenuBox::Outcome SystemMenuBox::Choose(int index) {
  const MenuEntry& entry = entries_[static_cast<std::size_t>(index)];
  // A separator or disabled entry leaves the menu open with an empty outcome.
  if (entry.separator || !entry.enabled) return {};
  open_ = false;
  return {.closed = true, .chosen = entry.command};
}

std::optional<int> SystemMenuBox::ItemAt(int x, int y) const {
  const CellRect inner = Rect().Inner();
  if (!inner.Contains(x, y)) return std::nullopt;
  // The inner rectangle has one row per entry, so the row offset is a valid index.
  return y - inner.top;
}

SystemMenuBox::Outcome SystemMenuBox::Handle(const InputEvent& event) {
  if (!open_) return {};
  switch (event.key) {
    case Key::kUp:
    case Key::kBackTab:
      Move(-1);
      return {};
    case Key::kDown:
    case Key::kTab:
      Move(1);
      return {};
    case Key::kEnter:
    case Key::kSpace:
      return selected_ >= 0 ? Choose(selected_) : Outcome{};
    case Key::kEscape:
    case Key::kSystemMenu:
      open_ = false;
      return {.closed = true, .chosen = std::nullopt};
    case Key::kCharacter:
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Row row = RowOf(entries_[i]);
        if (row.accessIndex >= 0 &&
            Folded(row.label[static_cast<std::size_t>(row.accessIndex)]) == Folded(event.character)) {
          return Choose(static_cast<int>(i));
        }
      }
      return {};
    case Key::kPress:
      if (const std::optional<int> item = ItemAt(event.x, event.y)) return Choose(*item);
      // A press on the frame keeps the menu open; only a press outside the box closes it.
      if (Rect().Contains(event.x, event.y)) return {};
      open_ = false;
      return {.closed = true, .chosen = std::nullopt};
    default:
      return {};
  }
}

CellRect SystemMenuBox::Rect() const {
  int labels = 0;
  int shortcuts = 0;
  for (const MenuEntry& entry : entries_) {
    const Row row = RowOf(entry);
    labels = std::max(labels, static_cast<int>(row.label.size()));
    shortcuts = std::max(shortcuts, static_cast<int>(row.shortcut.size()));
  }
  // One padding column on each side: labels 10 and shortcuts 6 give 1+10+3+6+1 = 21, and the frame
  // makes the box 23 wide.
  const int width = 1 + labels + (shortcuts ? kShortcutGap + shortcuts : 0) + 1;
  return {x_, y_, width + 2, static_cast<int>(entries_.size()) + 2};
}

void SystemMenuBox::Draw(ScreenGrid& grid, int dx, int dy) const {
  if (!open_) return;
  const CellRect rect = Rect().Moved(dx, dy);
  grid.Fill(rect, U' ');
  grid.Frame(rect, false);
  const CellRect inner = rect.Inner();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int y = inner.top + static_cast<int>(i);
    const MenuEntry& entry = entries_[i];
    if (entry.separator) {
      grid.Put(rect.left, y, U'├');
      grid.Fill({inner.left, y, inner.width, 1}, U'─');
      grid.Put(rect.Right() - 1, y, U'┤');
      continue;
    }
    const Row row = RowOf(entry);
    std::uint8_t attributes = entry.enabled ? kPlain : kDim;
    if (static_cast<int>(i) == selected_) attributes |= kReverse;
    grid.Fill({inner.left, y, inner.width, 1}, U' ', attributes);
    grid.Write(inner.left + 1, y, row.label, attributes);
    if (row.accessIndex >= 0 && entry.enabled) {
      const std::size_t at = static_cast<std::size_t>(row.accessIndex);
      // Redraws the access character underlined over the label, only for enabled rows.
      grid.Put(inner.left + 1 + row.accessIndex, y, row.label[at], attributes | kUnderline);
    }
    // Right-aligns the shortcut, leaving one padding column before the frame.
    grid.Write(inner.Right() - 1 - static_cast<int>(row.shortcut.size()), y, row.shortcut, attributes);
  }
}

}  // namespace terminal
