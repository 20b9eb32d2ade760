/*
 * Tests a Qt popup that plays the part of a window's system menu. The fixture shows a window with
 * a focused button and attaches a SystemMenuPopup that takes its entries from one callback and
 * reports the chosen command through another. The tests open the popup with keys or a right click,
 * check its entries and choose one by mnemonic. Since the command arrives only after the menu has
 * closed, they wait for it with qWaitFor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "platform/qt/system_menu_popup.h"

namespace {

constexpr unsigned kMove = 0xF010;
constexpr unsigned kClose = 0xF060;

class SystemMenuPopupTest : public ::testing::Test {
 protected:
  SystemMenuPopupTest() {
    m_button = new QPushButton(QStringLiteral("Button"), &m_window);
    m_button->setGeometry(200, 150, 80, 24);
    QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_buttonClicks; });
    new qtwin::SystemMenuPopup(
        m_window,
        [] {
          return std::vector<qtwin::SystemMenuEntry>{{0xF120, "&Restore", false, false},
                                                     {kMove, "&Move", false, true},
                                                     {0, "", true, true},
                                                     {kClose, "&Close\tAlt+F4", false, true}};
        },
        [this](unsigned command) { m_chosen.push_back(command); });
    m_window.resize(300, 200);
    m_window.show();
    m_window.activateWindow();
    // The window must be active before keyClick, or the keys would not reach it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    m_button->setFocus();
  }

  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  QWidget m_window;
  QPushButton* m_button = nullptr;
  int m_buttonClicks = 0;
  std::vector<unsigned> m_chosen;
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
    QTest::keyClick(m_window.windowHandle(), c.key, c.modifiers);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Restore"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("&Close\tAlt+F4"));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
  }
  EXPECT_EQ(m_buttonClicks, 0);
  EXPECT_TRUE(m_chosen.empty());
}

TEST_F(SystemMenuPopupTest, TheChoiceArrivesAsItsCommandAfterTheMenuCloses) {
  QTest::keyClick(m_window.windowHandle(), Qt::Key_Space, Qt::AltModifier);
  ASSERT_NE(OpenMenu(), nullptr);
  QTest::keyClick(OpenMenu(), Qt::Key_C);
  EXPECT_EQ(OpenMenu(), nullptr);
  // The command is delivered after the menu closes, so the test polls the event loop until it
  // arrives instead of checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_chosen.empty(); }));
  EXPECT_EQ(m_chosen, std::vector<unsigned>{kClose});
}

TEST_F(SystemMenuPopupTest, ARightClickOnTheBackgroundOpensIt) {
  // The point (30, 30) lies outside the button, which spans x 200 to 280 and y 150 to 174, so the
  // click lands on the window's background.
  QTest::mouseClick(m_window.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_M);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_chosen.empty(); }));
  EXPECT_EQ(m_chosen, std::vector<unsigned>{kMove});
}

}  // namespace
