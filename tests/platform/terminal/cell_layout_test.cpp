// The program's two dialog templates on character cells: both fit an 80 x 24 terminal, frame
// and caption included, no control overlaps another and every text of the templates fits.
#include "platform/terminal/cell_layout.h"

#include <gtest/gtest.h>

#include "platform/terminal/screen_text.h"
#include "platform/text/codepage1251.h"
#include "res/resource.h"

namespace {

using terminal::CellRect;
using terminal::DialogLayout;

// Characters a control's text needs on one line: a push button shows "[ text ]".
int TextWidth(const window::ControlTemplate& control) {
  if (!control.text) return 0;
  const int length = static_cast<int>(terminal::CaptionText(Utf8ToCp1251(control.text)).size());
  const bool button = std::string_view(control.windowClass) == window::kButtonClass;
  return button ? length + 4 : length;
}

int WrappedRows(const window::ControlTemplate& control, int width) {
  return static_cast<int>(terminal::WrapWords(terminal::CaptionText(Utf8ToCp1251(control.text)), width).size());
}

struct Expected {
  UINT id;
  int width;       // frame included
  int height;      // frame included
  int logColumns;  // text columns of the multi-line edit, inside its frame
};

class CellLayoutTest : public testing::TestWithParam<Expected> {};

TEST_P(CellLayoutTest, FitsTheTerminalWithoutOverlapAndWithEveryText) {
  const window::DialogTemplate* dialogTemplate = window::FindDialogTemplate(GetParam().id);
  ASSERT_NE(dialogTemplate, nullptr);
  const DialogLayout layout = terminal::LayOutDialog(*dialogTemplate);
  EXPECT_EQ(layout.width, GetParam().width);
  EXPECT_EQ(layout.height, GetParam().height);
  EXPECT_LE(layout.width, terminal::kScreenColumns);
  EXPECT_LE(layout.height, terminal::kScreenRows);
  // The caption, its marks "[≡]" and "[×]" and a space each side in the top line.
  const int caption = static_cast<int>(terminal::CaptionText(Utf8ToCp1251(dialogTemplate->caption)).size());
  EXPECT_LE(caption + 2 + 10, layout.width);

  const CellRect client = layout.Frame().Inner();
  ASSERT_EQ(layout.controls.size(), dialogTemplate->controls.size());
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    const window::ControlTemplate& control = dialogTemplate->controls[i];
    const CellRect& rect = layout.controls[i];
    SCOPED_TRACE(control.text ? control.text : "control " + std::to_string(i));
    EXPECT_TRUE(rect.width > 0 && rect.height > 0);
    EXPECT_TRUE(client.Contains(rect.left, rect.top) && client.Contains(rect.Right() - 1, rect.Bottom() - 1));
    for (std::size_t j = i + 1; j < layout.controls.size(); ++j) {
      EXPECT_FALSE(rect.Intersects(layout.controls[j])) << "overlaps control " << j;
    }
    if (std::string_view(control.windowClass) == window::kStaticClass && control.text) {
      EXPECT_LE(WrappedRows(control, rect.width), rect.height);
    } else {
      EXPECT_LE(TextWidth(control), rect.width);
    }
    if (std::string_view(control.windowClass) == window::kEditClass) {
      EXPECT_EQ(rect.width - 2, GetParam().logColumns);
    }
  }
}

// The main window: 79.75 x 19.25 cells at 4 x 8 dialog units a cell, its columns compressed
// to 78. The About box: 54.25 x 24.6 cells, its rows compressed to 22.
INSTANTIATE_TEST_SUITE_P(ProgramDialogs, CellLayoutTest,
                         testing::Values(Expected{IDD_SEARCH, 80, 22, 53}, Expected{IDD_ABOUT, 57, 24, 49}));

TEST(CellLayoutLimitTest, ASmallerScreenCompressesFurther) {
  const DialogLayout layout = terminal::LayOutDialog(*window::FindDialogTemplate(IDD_SEARCH), 60, 15);
  EXPECT_EQ(layout.width, 60);
  EXPECT_EQ(layout.height, 15);
  for (const CellRect& rect : layout.controls) EXPECT_LE(rect.Right(), 59);
}

}  // namespace
