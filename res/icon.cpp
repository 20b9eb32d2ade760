// Icon 128 of the program: a panel meter with a magnifying glass, in 32 x 32 and 16 x 16
// pixels of the standard 16 colours. The pictures are kept as rows of palette indices in
// hexadecimal, '.' for a transparent pixel, and packed into 4-bit pixels and a mask when compiled.
#include <array>
#include <string_view>

#include "platform/window/dialog_template.h"
#include "res/resource.h"

namespace {

// Width * Height must be a multiple of 8 so that both arrays come out whole. For 32 x 32 that is
// 512 pixel bytes and 128 mask bytes; for 16 x 16, 128 and 32.
template <int Width, int Height>
struct PackedImage {
  std::array<BYTE, Width * Height / 2> pixels{};
  std::array<BYTE, Width * Height / 8> mask{};
};

// Only uppercase hex digits are accepted. Any other character throws, and a throw during constant
// evaluation stops the build. '.' never gets here, because Pack handles it first.
constexpr int PaletteIndex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  throw "icon rows hold hexadecimal palette indices or '.'";
}

template <int Width, int Height>
constexpr PackedImage<Width, Height> Pack(const std::string_view (&rows)[Height]) {
  PackedImage<Width, Height> image;
  for (int y = 0; y < Height; ++y) {
    // A row of the wrong length throws, so a mistyped picture fails to compile.
    if (rows[y].size() != Width) throw "every icon row is one pixel per column";
    for (int x = 0; x < Width; ++x) {
      // Pixels are numbered row by row from the first string, for example x 3 in row 1 of a
      // 32-wide image is pixel 35.
      const int bit = y * Width + x;
      const char ch = rows[y][static_cast<std::size_t>(x)];
      if (ch == '.') {
        // A transparent pixel sets its mask bit, most significant bit first, and leaves its pixel
        // nibble at 0. Pixel 9 sets 0x40 in mask byte 1.
        image.mask[bit / 8] = static_cast<BYTE>(image.mask[bit / 8] | (0x80 >> (bit % 8)));
        continue;
      }
      // Two pixels per byte, the even one in the high nibble. 'F' as pixel 0 ORs 0xF0 into byte 0,
      // and as pixel 1 it ORs 0x0F.
      const int shift = bit % 2 == 0 ? 4 : 0;
      image.pixels[bit / 2] = static_cast<BYTE>(image.pixels[bit / 2] | (PaletteIndex(ch) << shift));
    }
  }
  // Both arrays start zeroed and each bit or nibble is ORed in once, so no pixel is ever written
  // twice.
  return image;
}

// 0 black, 3 olive, 4 navy, 7 silver, 9 red, A lime, C blue, E aqua, F white.
constexpr std::string_view kRows32[] = {
    "................................", "................................", "..000000000000000000000000......",
    ".07777777777777777777777770.....", ".07000000000000000000007770.....", ".070FFFFFFFFFFFFFFFFFF07770.....",
    ".070FFFFFF000000FFFFFF07770.....", ".070FFFF00F0FF0F99FFFF07770.....", ".070FFF0FFFFFFFF9F9FFF07770.....",
    ".070FF0F0FFFFFF9FFF9FF07770.....", ".070FF0FFFFFFF9FFFF9FF07770.....", ".070F0FFFFFFFF9FFFFF9F07770.....",
    ".070F0FFFFFFF9FFFFFF0F07770.....", ".070FFFFFFFF00FFFFFFFF07770.....", ".070FFFFFFF0000FFFFFFF07770.....",
    ".070FFFFFFFFFFFFFFFF4444470.....", ".0700000000000000044CCCCC44.....", ".07777777777777774CCEEEEECC4....",
    ".07700077777777774CEFFEEEEC4....", ".0708880777AA7774CEFFEEEEEEC4...", ".0708F80777AA7774CEFEEEEEEEC4...",
    ".0708880777777774CEEEEEEEEEC4...", ".0770007777777774CEEEEEEEEEC4...", ".0777777777777774CEEEEEEEEEC4...",
    "..0000000000000004CEEEEEEEC4....", ".................4CCEEEEECC40...", "..................44CCCCC44330..",
    "....................44444.03330.", "...........................03330", "............................0333",
    ".............................033", "..............................00",
};

constexpr std::string_view kRows16[] = {
    "................", ".000000000000...", "07000000000070..", "070FFFFFFFF070..",
    "070FF00009F070..", "070F0FFF9F9070..", "070FFFF9FFF070..", "070FFF00F44470..",
    "070000004CCC40..", "07777774CFEEC4..", "070807A4CEEEC4..", "07777774CEEEC4..",
    ".00000004CCC430.", ".........4440330", ".............033", "..............00",
};

// These are constexpr, so both pictures are packed and checked while compiling, not at start-up.
constexpr auto kImage32 = Pack<32, 32>(kRows32);
constexpr auto kImage16 = Pack<16, 16>(kRows16);

// The larger image comes first; the preview lays the images out left to right in this order.
const window::IconImage kImages[] = {
    {32, 32, kImage32.pixels, kImage32.mask},
    {16, 16, kImage16.pixels, kImage16.mask},
};

const window::IconResource kIcons[] = {
    {IDI_MAIN, kImages},
};

}  // namespace

// A span over the constant table, valid for the program's whole run.
std::span<const window::IconResource> window::ProgramIcons() { return kIcons; }
