// Resources: icon pixels and mask, image choice, lookups by number.
#include <gtest/gtest.h>

#include "tests/platform/window/test_resources.h"

namespace {

// Each byte of kPixels holds two pixels, high nibble first, so row 0 reads 0..7 and row 1 reads
// 8..15. The second mask byte makes row 1's last two pixels read -1. Coordinates outside the 8 x 2
// image also give -1.
TEST(IconTest, PixelsAreFourBitIndicesUnderATransparencyMask) {
  const window::IconResource* icon = window::FindIconResource(probe::kIcon);
  ASSERT_NE(icon, nullptr);
  const window::IconImage& image = icon->images[0];
  for (int x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(window::IconPixelIndex(image, x, 0), x);
    EXPECT_EQ(window::IconPixelIndex(image, x, 1), x < 6 ? 8 + x : -1);
  }
  EXPECT_EQ(window::IconPixelIndex(image, 8, 0), -1);
  EXPECT_EQ(window::IconPixelIndex(image, 0, -1), -1);
  // With a single image, the same image is chosen whether the requested size is below or above its
  // width.
  EXPECT_EQ(window::IconImageForSize(*icon, 8), &image);
  EXPECT_EQ(window::IconImageForSize(*icon, 32), &image);
}

TEST(IconTest, LoadedOnlyFromTheProgramsOwnModule) {
  // Only the program's own instance handle finds icon 7. A null module or an unknown number gives
  // null.
  EXPECT_EQ(LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(probe::kIcon)), window::FindIconResource(probe::kIcon));
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(probe::kIcon)), nullptr);
  EXPECT_EQ(LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(8)), nullptr);
  EXPECT_EQ(window::FindDialogTemplate(probe::kMissing), nullptr);
}

}  // namespace
