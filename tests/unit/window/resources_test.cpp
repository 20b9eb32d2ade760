// Resources: icon pixels and mask, image choice, dialog units to pixels, lookups by number.
#include <gtest/gtest.h>

#include "tests/unit/window/test_resources.h"

namespace {

// Row 0 of the first image holds indices 0 to 7. Row 1 holds 8 + x for x below 6, and its mask
// makes x 6 and 7 transparent (-1). A coordinate outside the icon also gives -1.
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
  // With only one image, the same image is chosen for a smaller and a larger requested size.
  EXPECT_EQ(window::IconImageForSize(*icon, 8), &image);
  EXPECT_EQ(window::IconImageForSize(*icon, 32), &image);
}

// The icon is found only through the program's own instance handle. A null handle, or an id with
// no icon such as 8, gives nullptr.
TEST(IconTest, LoadedOnlyFromTheProgramsOwnModule) {
  EXPECT_EQ(LoadIconA(AfxGetInstanceHandle(), probe::kIcon), window::FindIconResource(probe::kIcon));
  EXPECT_EQ(LoadIconA(nullptr, probe::kIcon), nullptr);
  EXPECT_EQ(LoadIconA(AfxGetInstanceHandle(), 8), nullptr);
  EXPECT_EQ(window::FindDialogTemplate(probe::kMissing), nullptr);
}

TEST(DialogUnitsTest, MapThroughTheFontsBaseUnits) {
  struct Case {
    const char* name;
    RECT dialogUnits;
    int baseX;
    int baseY;
    RECT pixels;
  };
  // Width goes as units × baseX / 4 and height as units × baseY / 8, with halves rounded away from
  // zero. 319×6/4 = 478.5 gives 479, 154×13/8 = 250.25 gives 250, 1×6/4 = 1.5 gives 2, 3×12/8 =
  // 4.5 gives 5, and the negatives mirror to -2 and -5.
  const Case cases[] = {
      {"319 x 154 with MS Sans Serif's 6 x 13", {0, 0, 319, 154}, 6, 13, {0, 0, 479, 250}},
      {"319 x 154 with 6 x 12", {0, 0, 319, 154}, 6, 12, {0, 0, 479, 231}},
      {"halves round away from zero", {1, 3, -1, -3}, 6, 12, {2, 5, -2, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT r = window::DialogUnitsToPixels(c.dialogUnits, c.baseX, c.baseY);
    EXPECT_EQ(r.left, c.pixels.left);
    EXPECT_EQ(r.top, c.pixels.top);
    EXPECT_EQ(r.right, c.pixels.right);
    EXPECT_EQ(r.bottom, c.pixels.bottom);
  }
}

}  // namespace
