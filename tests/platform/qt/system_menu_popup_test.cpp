/*
 * Tests that the system menu popup attached to a window opens from Alt+Space, Shift+F10, the Menu
 * key or a right click on the background, shows the entries its provider returns, and reports the
 * chosen entry's command through its callback. The fixture shows and activates a window with a
 * focused button and attaches the popup to it. Button clicks and chosen commands are recorded, so
 * each test can check both what happened and what did not.
 */
#include "platform/qt/system_menu_popup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace {

constexpr unsigned kMove = 0xF010;
constexpr unsigned kClose = 0xF060;

class SystemMenuPopupTest : public ::testing::Test {
 protected:
  SystemMenuPopupTest() {
    button_ = new QPushButton(QStringLiteral("Button"), &window_);
    button_->setGeometry(200, 150, 80, 24);
    // Counted so the key test can prove that the shortcut keys never also pressed the focused
    // button.
    QObject::connect(button_, &QPushButton::clicked, [this] { ++buttonClicks_; });
    new qt_window::SystemMenuPopup(
        window_,
        [] {
          // The first entry, whose last flag is false, must come out disabled, and the third,
          // whose third flag is true, must be a separator, as the first test checks.
          return std::vector<qt_window::SystemMenuEntry>{{0xF120, "&Restore", false, false},
                                                         {kMove, "&Move", false, true},
                                                         {0, "", true, true},
                                                         {kClose, "&Close\tAlt+F4", false, true}};
        },
        [this](unsigned command) { chosen_.push_back(command); });
    window_.resize(300, 200);
    window_.show();
    window_.activateWindow();
    // Key clicks are sent to the window handle, so the window must be active before any test
    // types.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    button_->setFocus();
  }

  // Null when no popup is open, which is how the tests see that Escape or a choice closed the
  // menu.
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  QWidget window_;
  QPushButton* button_ = nullptr;
  int buttonClicks_ = 0;
  std::vector<unsigned> chosen_;
};

TEST_F(SystemMenuPopupTest, KeysOpenTheMenuWithoutPressingTheFocusedButton) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"Alt+Space", Qt::Key_Space, Qt::AltModifier},
               {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
               {"Menu key", Qt::Key_Menu, Qt::NoModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sent to the QWindow rather than a widget, so the key takes the same route as platform input.
    QTest::keyClick(window_.windowHandle(), c.key, c.modifiers);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Restore"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("&Close\tAlt+F4"));
    // Escape closes the menu without a choice, so chosen_ stays empty for every case.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
  }
  EXPECT_EQ(buttonClicks_, 0);
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(SystemMenuPopupTest, TheChoiceArrivesAsItsCommandAfterTheMenuCloses) {
  QTest::keyClick(window_.windowHandle(), Qt::Key_Space, Qt::AltModifier);
  ASSERT_NE(OpenMenu(), nullptr);
  // C is the mnemonic of "&Close\tAlt+F4", so it chooses kClose.
  QTest::keyClick(OpenMenu(), Qt::Key_C);
  EXPECT_EQ(OpenMenu(), nullptr);
  // The command comes later than the closing of the menu, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen_.empty(); }));
  EXPECT_EQ(chosen_, std::vector<unsigned>{kClose});
}

TEST_F(SystemMenuPopupTest, ARightClickOnTheBackgroundOpensIt) {
  // (30, 30) lies outside the button at (200, 150, 80 by 24), on the bare window.
  QTest::mouseClick(window_.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_M);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen_.empty(); }));
  EXPECT_EQ(chosen_, std::vector<unsigned>{kMove});
}

}  // namespace
