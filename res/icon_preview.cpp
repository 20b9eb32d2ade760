// Writes the program's icon as a PPM picture on standard output, every image side by side,
// each pixel enlarged to a square of `kScale`, transparent pixels in the dialog grey.
#include <cstdio>

#include "platform/window/dialog_template.h"
#include "res/resource.h"

namespace {

constexpr int kScale = 8;
constexpr DWORD kBackground = 0xD4D0C8;

DWORD PixelColour(const window::IconImage& image, int x, int y) {
  const int index = window::IconPixelIndex(image, x, y);
  return index < 0 ? kBackground : window::kStandardPalette16[static_cast<std::size_t>(index)];
}

}  // namespace

int main() {
  const window::IconResource* icon = window::FindIconResource(IDI_MAIN);
  if (!icon) return 1;
  int width = 0;
  int height = 0;
  for (const window::IconImage& image : icon->images) {
    width += image.width * kScale;
    if (image.height * kScale > height) height = image.height * kScale;
  }
  std::printf("P3\n%d %d\n255\n", width, height);
  for (int row = 0; row < height; ++row) {
    for (const window::IconImage& image : icon->images) {
      for (int column = 0; column < image.width * kScale; ++column) {
        const DWORD rgb = PixelColour(image, column / kScale, row / kScale);
        std::printf("%u %u %u ", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      }
    }
    std::printf("\n");
  }
  return 0;
}
