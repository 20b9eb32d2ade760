// Resources of the window layer as data: dialog templates, icons and the version record.
// The program's own tables are defined in res/ and linked in the way a Windows module's
// resources are; the layer only declares how they are found. A test may link tables of its own.
#pragma once

#include <array>
#include <span>

#include "platform/window/winuser.h"

namespace window {

// Class names of the controls a template can hold.
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kEditClass = "Edit";
inline constexpr const char* kStaticClass = "Static";
inline constexpr const char* kProgressClass = "msctls_progress32";

// One control of a dialog template, in template order (also tab and creation order).
// Positions and sizes are dialog units.
struct ControlTemplate {
  int id;
  const char* windowClass;  // one of the class names above
  const char* text;         // UTF-8, as it reads in the source; converted to code page 1251
  WORD textResource;        // nonzero: the text is a resource given by number (SS_ICON: an icon)
  DWORD style;              // WS_CHILD | WS_VISIBLE included
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
};

struct DialogFont {
  WORD pointSize;
  WORD weight;   // 0: the default; extended form only
  BYTE italic;   // extended form only
  BYTE charset;  // extended form only
  const char* typeface;
};

struct DialogTemplate {
  WORD id;
  bool extended;  // extended (DIALOGEX) form rather than the classic one
  DWORD style;
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
  const char* caption;  // UTF-8
  DialogFont font;
  std::span<const ControlTemplate> controls;
};

// The standard 16-colour palette (the VGA colours), as 0xRRGGBB.
inline constexpr std::array<DWORD, 16> kStandardPalette16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                             0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                             0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// One image of an icon: 4-bit palette indices, two pixels a byte with the left pixel in the
// high nibble, rows top to bottom; and a mask of one bit a pixel, most significant bit
// leftmost, rows top to bottom, where 1 marks a transparent pixel. Width is a multiple of 8.
struct IconImage {
  int width;
  int height;
  std::span<const BYTE> pixels;  // width * height / 2 bytes
  std::span<const BYTE> mask;    // width * height / 8 bytes
};

struct IconResource {
  WORD id;
  std::span<const IconImage> images;
};

// Palette index of pixel (x, y), or -1 where the mask makes it transparent.
int IconPixelIndex(const IconImage& image, int x, int y);
// The image of `icon` whose width is `size`, or else the largest one; null when there is none.
const IconImage* IconImageForSize(const IconResource& icon, int size);

struct VersionString {
  const char* key;    // "FileVersion", "ProductName", ...
  const char* value;  // UTF-8
};

inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
inline constexpr DWORD VFT_APP = 0x00000001;

// The executable's version record.
struct VersionRecord {
  std::array<WORD, 4> fileVersion;
  std::array<WORD, 4> productVersion;
  DWORD fileFlags;
  DWORD fileOS;
  DWORD fileType;
  WORD language;  // 0x0419: Russian
  WORD codePage;  // 1251
  std::span<const VersionString> strings;
};

// The tables linked into the executable; defined by whichever resource tables are linked.
std::span<const DialogTemplate> ProgramDialogTemplates();
std::span<const IconResource> ProgramIcons();
const VersionRecord& ProgramVersionRecord();

// Lookup by number; null when the resource does not exist.
const DialogTemplate* FindDialogTemplate(UINT id);
const IconResource* FindIconResource(UINT id);
// The value of `key` in the version record, UTF-8; null when absent.
const char* FindVersionString(const VersionRecord& record, const char* key);

}  // namespace window
