/*
 * Checks that DialogFont resolves to 11-pixel Liberation Sans with base units 6 by 12, and that
 * DluRectToPixels maps dialog-unit rectangles to pixels.
 */
#include "platform/qt/dialog_units.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

TEST(DialogUnits, DialogFontGivesTheBaseUnitsOfTheOriginalFont) {
  const QFont font = qt_window::DialogFont();
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(font).pixelSize(), 11);
  const qt_window::BaseUnits units = qt_window::DialogBaseUnits(font);
  EXPECT_EQ(units.x, 6);
  EXPECT_EQ(units.y, 12);
}

TEST(DialogUnits, MapsEachFieldRoundedToTheNearestPixel) {
  // With these units each expected field is the input times 1.5, rounded half up: 319 × 1.5 =
  // 478.5 gives 479, and 7 × 1.5 = 10.5 gives 11.
  const qt_window::BaseUnits units{6, 12};
  struct Case {
    const char* name;
    int x, y, w, h;
    QRect expected;
  } cases[] = {
      {"main dialog, half pixels round up", 0, 0, 319, 154, QRect(0, 0, 479, 231)},
      {"log control", 7, 63, 228, 84, QRect(11, 95, 342, 126)},
      {"start button", 254, 62, 58, 15, QRect(381, 93, 87, 23)},
      {"about box", 0, 0, 217, 197, QRect(0, 0, 326, 296)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qt_window::DluRectToPixels(c.x, c.y, c.w, c.h, units), c.expected);
  }
}

}  // namespace
