/*
 * Tests LogView, a read-only view to which the tests pass the whole log on every ShowText call.
 * The view must follow the newest line only while the reader is at the bottom, and keep the
 * reader's place and selection when the text is extended. A text that does not extend the old one
 * must show from its start. Line ends "\r\n" must become line breaks, zero bytes must vanish, and
 * the text must stay selectable and copyable. The fixture puts an unwrapped view above a button in
 * a shown, active window, so focus and scrolling behave as they do on screen.
 */
#include "platform/qt/log_view.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <string>

namespace {

using namespace std::string_literals;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

class LogViewTest : public ::testing::Test {
 protected:
  LogViewTest() {
    // window_ owns the layout, view and button through Qt parenting; the fixture's raw pointers
    // are never deleted by it.
    auto* layout = new QVBoxLayout(&window_);
    m_log = new qt_window::LogView(qt_window::LogView::Lines::kUnwrapped, &window_);
    next_ = new QPushButton(QStringLiteral("next"), &window_);
    layout->addWidget(m_log);
    layout->addWidget(next_);
    window_.resize(340, 160);
    window_.show();
    // Keyboard tests need the window active before they send keys.
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  QScrollBar& Vertical() { return *m_log->verticalScrollBar(); }

  QWidget window_;
  qt_window::LogView* m_log = nullptr;
  QPushButton* next_ = nullptr;
};

TEST_F(LogViewTest, FollowsTheNewestLineWhileTheReaderIsAtTheBottom) {
  m_log->ShowText(NumberedLines(3));
  m_log->ShowText(NumberedLines(50));
  EXPECT_EQ(Vertical().value(), Vertical().maximum());
  m_log->ShowText(NumberedLines(100));
  EXPECT_GT(Vertical().maximum(), 0);
  EXPECT_EQ(Vertical().value(), Vertical().maximum());
}

TEST_F(LogViewTest, KeepsTheReadersPlaceAndSelectionWhenNewLinesArrive) {
  m_log->ShowText(NumberedLines(100));
  // The place is set again after setTextCursor, because moving the text cursor can scroll the view
  // to show it.
  Vertical().setValue(10);
  QTextCursor selection = m_log->textCursor();
  selection.setPosition(0);
  selection.setPosition(6, QTextCursor::KeepAnchor);
  m_log->setTextCursor(selection);
  Vertical().setValue(10);

  m_log->ShowText(NumberedLines(120));

  EXPECT_EQ(Vertical().value(), 10);
  EXPECT_EQ(m_log->textCursor().selectedText(), QStringLiteral("line 0"));
  // "\r\n" shows as "\n" in the plain text.
  EXPECT_TRUE(m_log->toPlainText().endsWith(QStringLiteral("line 119\n")));
}

TEST_F(LogViewTest, ALongLineNeverScrollsTheViewSideways) {
  m_log->ShowText("short\r\n");
  // Two 600-character lines follow, the last with no line end; the cursor must stay at the same x
  // as a cursor at the document's start.
  m_log->ShowText("short\r\n" + std::string(600, 'x') + "\r\n" + std::string(600, 'y'));
  EXPECT_EQ(m_log->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(m_log->cursorRect().left(), m_log->cursorRect(QTextCursor(m_log->document())).left());
}

TEST_F(LogViewTest, ANewTextShowsFromItsBeginning) {
  m_log->ShowText(NumberedLines(50));
  // The first text in an empty view shows from the top even though the reader was "at the bottom".
  EXPECT_EQ(Vertical().value(), 0) << "a text given to an empty view";
  m_log->ShowText(NumberedLines(80));
  // The "new" prefix means this text does not start with the old one.
  m_log->ShowText("new\r\n" + NumberedLines(50));
  EXPECT_TRUE(m_log->toPlainText().startsWith(QStringLiteral("new\nline 0\n")));
  EXPECT_EQ(Vertical().value(), 0) << "a text that does not extend the old one";
}

TEST_F(LogViewTest, AZeroByteShowsAsNothingAndNeverCutsTheLog) {
  // The s suffix keeps the embedded zero byte; without it the string would end at "name".
  const std::string first = "name\0X\r\n"s;
  m_log->ShowText(first);
  m_log->ShowText(first + "after\r\n");
  EXPECT_EQ(m_log->toPlainText(), QStringLiteral("nameX\nafter\n"));
}

TEST_F(LogViewTest, IsReadOnlyButSelectableAndCopyable) {
  m_log->ShowText("first\r\nsecond\r\n");
  m_log->setFocus();
  // Z and Delete must leave the text unchanged.
  QTest::keyClick(m_log, Qt::Key_Z);
  QTest::keyClick(m_log, Qt::Key_Delete);
  EXPECT_EQ(m_log->toPlainText(), QStringLiteral("first\nsecond\n"));

  QApplication::clipboard()->clear();
  // Select-all and copy must reach the clipboard with "\n" line breaks.
  QTest::keySequence(m_log, QKeySequence::SelectAll);
  QTest::keySequence(m_log, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\nsecond\n"));
}

TEST_F(LogViewTest, TabMovesTheFocusOnInsteadOfInsertingATab) {
  m_log->ShowText("text\r\n");
  m_log->setFocus();
  QTest::keyClick(m_log, Qt::Key_Tab);
  EXPECT_TRUE(next_->hasFocus());
  EXPECT_EQ(m_log->toPlainText(), QStringLiteral("text\n"));
}

// Three 20-character words in a 200-pixel view must wrap into several lines and leave no
// horizontal scrolling.
TEST(LogViewWrapped, WrapsAtTheControlsWidth) {
  qt_window::LogView view(qt_window::LogView::Lines::kWrappedAtWidth, nullptr);
  view.resize(200, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.ShowText(std::string(20, 'w') + ' ' + std::string(20, 'w') + ' ' + std::string(20, 'w'));
  EXPECT_GT(view.document()->documentLayout()->documentSize().height(), 1);
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(view.document()->firstBlock().layout()->lineCount(), 1);
}

}  // namespace
