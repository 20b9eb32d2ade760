/*
 * Builds an .ico file in memory: a 6-byte header, one 16-byte directory entry per image, then each
 * image as a 40-byte bitmap header, a 16-entry palette, its 4-bit colour rows and its 1-bit mask
 * rows. IcoFile works in two passes. The first pass writes the directory, with offsets added up
 * from ImageBytes. The second pass writes the images through PutImage. The images must therefore
 * come in the same order, and each must be exactly the size ImageBytes gave. Every number goes out
 * little-endian through PutWord and PutDword.
 */
#include "packaging/win32/ico_file.h"

#include <cstddef>

namespace rc_script {

namespace {

// Fixed sizes of the file header, a directory entry, the bitmap header and 16 four-byte palette
// entries.
constexpr DWORD kIconDirSize = 6;
constexpr DWORD kIconDirEntrySize = 16;
constexpr DWORD kBitmapInfoHeaderSize = 40;
constexpr DWORD kPaletteSize = 16 * 4;

// Low byte first: 0x0102 is written as 02 then 01.
void PutWord(std::string& out, DWORD value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutDword(std::string& out, DWORD value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

// Bitmap rows are padded to whole DWORDs.
DWORD RowBytes(int width, int bitsPerPixel) { return static_cast<DWORD>((width * bitsPerPixel + 31) / 32 * 4); }

// Example: a 32 x 32 image has 16-byte colour rows and 4-byte mask rows, so 40 + 64 + (16 + 4) x
// 32 = 744 bytes.
DWORD ImageBytes(const window::IconImage& image) {
  const auto height = static_cast<DWORD>(image.height);
  return kBitmapInfoHeaderSize + kPaletteSize + (RowBytes(image.width, 4) + RowBytes(image.width, 1)) * height;
}

// Rows of `packed` (top to bottom, `rowBytes` each) bottom to top, each padded to `padded`.
void PutRowsBottomUp(std::string& out, std::span<const BYTE> packed, int height, DWORD rowBytes, DWORD padded) {
  // Device-independent bitmaps are stored bottom-up, so the last row of packed is written first.
  for (int y = height - 1; y >= 0; --y) {
    const auto start = static_cast<std::size_t>(y) * rowBytes;
    for (DWORD i = 0; i < rowBytes; ++i) out += static_cast<char>(packed[start + i]);
    // padded is never less than rowBytes here: width/2 fits in RowBytes(width, 4) and width/8 fits
    // in RowBytes(width, 1).
    out.append(padded - rowBytes, '\0');
  }
}

void PutImage(std::string& out, const window::IconImage& image) {
  const DWORD xorRow = RowBytes(image.width, 4);
  const DWORD andRow = RowBytes(image.width, 1);
  PutDword(out, kBitmapInfoHeaderSize);
  PutDword(out, static_cast<DWORD>(image.width));
  PutDword(out, static_cast<DWORD>(image.height * 2));  // the colour bitmap and the mask
  PutWord(out, 1);                                      // planes
  PutWord(out, 4);                                      // bits a pixel
  PutDword(out, 0);                                     // BI_RGB
  // The image-size field counts the colour rows and the mask rows, without the header and the
  // palette.
  PutDword(out, (xorRow + andRow) * static_cast<DWORD>(image.height));
  PutDword(out, 0);
  PutDword(out, 0);
  PutDword(out, 16);  // colours used
  PutDword(out, 0);
  for (DWORD rgb : window::kStandardPalette16) PutDword(out, rgb);  // RGBQUAD: blue, green, red, 0
  const auto width = static_cast<DWORD>(image.width);
  // width/2 bytes a row for two 4-bit pixels a byte, and width/8 bytes for eight mask bits a byte.
  PutRowsBottomUp(out, image.pixels, image.height, width / 2, xorRow);
  PutRowsBottomUp(out, image.mask, image.height, width / 8, andRow);
}

}  // namespace

std::string IcoFile(const window::IconResource& icon) {
  std::string out;
  const auto count = static_cast<DWORD>(icon.images.size());
  PutWord(out, 0);
  PutWord(out, 1);  // an icon, not a cursor
  PutWord(out, count);
  // The first image begins after the header and the whole directory: with two images, 6 + 2 x 16 =
  // 38.
  DWORD offset = kIconDirSize + kIconDirEntrySize * count;
  for (const window::IconImage& image : icon.images) {
    // In a directory entry, a byte of 0 stands for 256.
    out += static_cast<char>(image.width < 256 ? image.width : 0);
    out += static_cast<char>(image.height < 256 ? image.height : 0);
    out += static_cast<char>(16);  // colours
    out += '\0';
    // Planes and bits per pixel, the same as in the image's own header.
    PutWord(out, 1);
    PutWord(out, 4);
    PutDword(out, ImageBytes(image));
    PutDword(out, offset);
    offset += ImageBytes(image);
  }
  for (const window::IconImage& image : icon.images) PutImage(out, image);
  return out;
}

}  // namespace rc_script
