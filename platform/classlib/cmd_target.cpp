/*
 * Searches routing tables from the most derived class toward its bases; CCmdTarget's own table is
 * empty, so it matches nothing.
 */
#include "platform/classlib/cmd_target.h"

const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) {
  for (; map; map = map->base) {
    for (const MessageEntry& entry : map->entries) {
      if (entry.message != message) continue;
      // Only WM_COMMAND is matched on id and code; any other message takes the first entry naming
      // it.
      if (message != WM_COMMAND) return &entry;
      // Command ids travel as 16-bit words.
      if (static_cast<WORD>(entry.id) == LOWORD(wParam) && entry.code == HIWORD(wParam)) return &entry;
    }
  }
  return nullptr;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
  static const MessageMap empty{nullptr, {}};
  return &empty;
}
