/*
 * Looks up the program's dialog templates, icons and version strings by linear search, the first
 * match winning, and reads pixels of icon images.
 */
#include <cstring>

#include "platform/window/dialog_template.h"

namespace window {

const DialogTemplate* FindDialogTemplate(UINT id) {
  for (const DialogTemplate& dialog : ProgramDialogTemplates()) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

const IconResource* FindIconResource(UINT id) {
  for (const IconResource& icon : ProgramIcons()) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}

const char* FindVersionString(const VersionRecord& record, const char* key) {
  for (const VersionString& entry : record.strings) {
    if (std::strcmp(entry.key, key) == 0) return entry.value;
  }
  return nullptr;
}

// Bits run row by row, the highest bit first, with two pixels per byte. Example: width 16 and (3,
// 1) give bit 19, which is mask byte 2 shifted 4, or pixel byte 9, low nibble.
int IconPixelIndex(const IconImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
  const auto bit = static_cast<std::size_t>(y * image.width + x);
  if ((image.mask[bit / 8] >> (7 - bit % 8)) & 1) return -1;
  const BYTE pair = image.pixels[bit / 2];
  return bit % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

// The first image exactly `size` wide; else the widest, the earliest on ties; null only for an
// icon without images.
const IconImage* IconImageForSize(const IconResource& icon, int size) {
  const IconImage* largest = nullptr;
  for (const IconImage& image : icon.images) {
    if (image.width == size) return &image;
    if (!largest || image.width > largest->width) largest = &image;
  }
  return largest;
}

}  // namespace window
