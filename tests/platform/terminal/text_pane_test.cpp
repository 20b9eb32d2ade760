// The log's view on the terminal: where the reader stands as the log grows, and the scroll keys.
#include "platform/terminal/text_pane.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using terminal::CellRect;
using terminal::ScreenGrid;
using terminal::TextPane;

// Each of the count lines is width copies of one letter followed by CR LF, so the text has count +
// 1 lines, the last one empty.
std::string Lines(int count, int width = 3) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(static_cast<std::size_t>(width), char('a' + i % 26)) + "\r\n";
  return text;
}

std::string Drawn(const TextPane& pane, int width, int height) {
  ScreenGrid grid(width, height);
  pane.Draw(grid, {0, 0, width, height}, terminal::kPlain);
  return grid.Text();
}

// The pane is 10 wide and 4 high. With 11 lines its top is 11 − 4 = 7. After scrolling up by 2 it
// is 5, and it stays there as the text grows. After End, 31 lines give a top of 27.
TEST(TextPaneTest, FollowsTheNewestLineUnlessTheReaderScrolledUp) {
  TextPane pane(TextPane::Lines::kUnwrapped, 10, 4);
  pane.ShowText(Lines(3));
  pane.ShowText(Lines(10));
  EXPECT_EQ(pane.Top(), 7) << "10 lines and the empty one after the last CR LF, 4 shown";
  pane.ScrollLines(-2);
  pane.ShowText(Lines(20));
  EXPECT_EQ(pane.Top(), 5) << "scrolled up: the view stays";
  pane.End();
  pane.ShowText(Lines(30));
  EXPECT_EQ(pane.Top(), 27) << "End follows the newest line again";
  EXPECT_TRUE(pane.MoreAbove());
  EXPECT_FALSE(pane.MoreBelow());
}

// The new text does not begin with the old one, so both the top and the left edge go back to 0.
TEST(TextPaneTest, ANewTextThatDoesNotExtendTheOldShowsFromItsBeginning) {
  TextPane pane(TextPane::Lines::kUnwrapped, 4, 2);
  pane.ShowText(Lines(10, 8));
  pane.ScrollColumns(3);
  // Cutting off the first two characters makes this text different from the start of the old one.
  pane.ShowText(Lines(5, 8).substr(2));
  EXPECT_EQ(pane.Top(), 0);
  EXPECT_EQ(pane.Left(), 0);
}

// There are 41 lines, so the top can be at most 41 − 10 = 31. A page moves 9 lines, keeping one
// line of the last view. The 12-character line in a view 5 wide lets the left edge go to 12 − 5 =
// 7.
TEST(TextPaneTest, KeysMoveWithinTheText) {
  struct Case {
    const char* name;
    void (*act)(TextPane&);
    int top;
    int left;
  };
  // 40 lines (and an empty last one) of up to 12 characters in a 5 x 10 view, starting at the top.
  const Case cases[] = {
      {"line down", [](TextPane& p) { p.ScrollLines(1); }, 1, 0},
      {"line up at the top", [](TextPane& p) { p.ScrollLines(-1); }, 0, 0},
      {"page down keeps a line", [](TextPane& p) { p.ScrollPages(1); }, 9, 0},
      {"pages down stop at the end", [](TextPane& p) { p.ScrollPages(9); }, 31, 0},
      {"end", [](TextPane& p) { p.End(); }, 31, 0},
      {"home after end and right", [](TextPane& p) { p.End(), p.ScrollColumns(3), p.Home(); }, 0, 0},
      {"right to the longest line's end", [](TextPane& p) { p.ScrollColumns(100); }, 0, 7},
      {"left at the start", [](TextPane& p) { p.ScrollColumns(-1); }, 0, 0},
  };
  for (const Case& c : cases) {
    TextPane pane(TextPane::Lines::kUnwrapped, 5, 10);
    pane.ShowText(Lines(39, 6) + std::string(12, 'x') + "\r\n");
    c.act(pane);
    EXPECT_EQ(pane.Top(), c.top) << c.name;
    EXPECT_EQ(pane.Left(), c.left) << c.name;
  }
}

// The zero byte is not drawn, so "ab\0c" shows as "abc". Scrolled 2 columns, the second line shows
// only "c".
TEST(TextPaneTest, DrawsTheVisiblePartOfLongLinesAndNothingForZeroBytes) {
  TextPane pane(TextPane::Lines::kUnwrapped, 6, 2);
  pane.ShowText(std::string("0123456789\r\nab\0c", 16));
  EXPECT_EQ(Drawn(pane, 6, 2), "012345\nabc   \n");
  pane.ScrollColumns(2);
  EXPECT_EQ(Drawn(pane, 6, 2), "234567\nc     \n");
  EXPECT_TRUE(pane.MoreLeft());
  EXPECT_TRUE(pane.MoreRight());
}

// The text wraps into five lines: "one two", "three", "four", an empty line and "five". With 4
// rows shown, End puts the top at 1. Wrapped lines never exceed the width, so the pane cannot
// scroll sideways.
TEST(TextPaneTest, AWrappedPaneBreaksLinesAtItsWidth) {
  TextPane pane(TextPane::Lines::kWrappedAtWidth, 8, 4);
  pane.ShowText("one two three four\r\n\r\nfive");
  EXPECT_EQ(Drawn(pane, 8, 4), "one two \nthree   \nfour    \n        \n");
  pane.ScrollColumns(5);
  EXPECT_EQ(pane.Left(), 0) << "nothing to scroll sideways";
  pane.End();
  EXPECT_EQ(pane.Top(), 1);
}

}  // namespace
