// The program's dialogs on the real Qt backend, offscreen. A test runs the main window
// modally and acts inside its modal loop, as a user would: keys and clicks go to the window
// system's windows, so shortcuts, focus and modality take part.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

#include "app/search_app.h"
#include "platform/classlib/afxwin.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/log_view.h"
#include "platform/qt/progress_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/window_peers.h"
#include "res/resource.h"
#include "tests/support/cp1251_matchers.h"
#include "ui/search_dlg.h"

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() {
    qt_window::PrepareApplication();
    window::InstallBackend(&backend_);
  }
  ~QtWindowTest() override { window::InstallBackend(nullptr); }

  // Runs a fresh main window; `script` acts inside its modal loop once it is shown and
  // active. A script that leaves the window running has it ended with -2.
  INT_PTR RunMainWindow(const std::function<void(HWND)>& script) {
    CSearchDlg dialog;
    app_.m_pMainWnd = &dialog;
    QTimer::singleShot(0, [&] {
      HWND main = dialog.m_hWnd;
      EXPECT_TRUE(QTest::qWaitForWindowActive(&Widget(main)));
      script(main);
      const window::Window* shown = window::WindowOf(main);
      if (shown && !shown->IsEnding()) dialog.EndDialog(-2);
    });
    m_log = "";
    const INT_PTR result = dialog.DoModal();
    m_log.assign(dialog.m_log.Bytes());
    return result;
  }

  // Runs `action` once a dialog other than `owner` runs modally (the About box), inside its
  // modal loop; a dialog the action leaves open is cancelled.
  static void WhenDialogOpens(HWND owner, std::function<void(HWND)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, owner, action = std::move(action)] {
      auto* shown = dynamic_cast<qt_window::DialogWidget*>(QApplication::activeModalWidget());
      if (!shown || shown->Dialog() == owner || !QTest::qWaitForWindowActive(shown)) return;
      poll->stop();
      poll->deleteLater();
      HWND dialog = shown->Dialog();
      action(dialog);
      const window::Window* state = window::WindowOf(dialog);
      if (state && !state->IsEnding()) {
        static_cast<CDialog*>(CWnd::FromHandle(dialog))->EndDialog(IDCANCEL);
      }
    });
    poll->start();
  }

  static qt_window::DialogWidget& Widget(HWND dialog) {
    return *qt_window::DialogPeerOf(*window::WindowOf(dialog))->widget;
  }
  static QWindow* Screen(HWND dialog) { return Widget(dialog).windowHandle(); }
  static QWidget* Control(HWND dialog, int id) {
    return qt_window::ControlWidgetOf(*window::WindowOf(GetDlgItem(dialog, id)));
  }
  static QPushButton* Button(HWND dialog, int id) { return static_cast<QPushButton*>(Control(dialog, id)); }
  static qt_window::LogView* LogView(HWND dialog, int id = IDC_LOG) {
    return static_cast<qt_window::LogView*>(Control(dialog, id));
  }
  static qt_window::ProgressView* Progress(HWND dialog) {
    return static_cast<qt_window::ProgressView*>(Control(dialog, IDC_PROGRESS));
  }
  static std::string_view Log(HWND dialog) { return window::WindowOf(GetDlgItem(dialog, IDC_LOG))->Text(); }

  // A click at the control's centre, through the window system's window.
  static void Click(HWND dialog, int id) {
    QWidget* control = Control(dialog, id);
    QTest::mouseClick(Screen(dialog), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(&Widget(dialog), control->rect().center()));
  }
  static void Key(HWND dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Screen(dialog), key, modifiers);
  }
  static QMenu* OpenSystemMenu(HWND dialog) {
    Key(dialog, Qt::Key_Space, Qt::AltModifier);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // Chooses the system menu's item with access key `letter`; the command arrives once the
  // menu has closed.
  static void ChooseFromSystemMenu(HWND dialog, const QString& letter) {
    QMenu* menu = OpenSystemMenu(dialog);
    ASSERT_NE(menu, nullptr);
    QTest::sendKeyEvent(QTest::Click, menu, Qt::Key_unknown, letter, Qt::NoModifier);
    QCoreApplication::processEvents();
  }
  // Chooses the system menu's last item (the About command) with the keyboard.
  static void ChooseAboutFromSystemMenu(HWND dialog) {
    QMenu* menu = OpenSystemMenu(dialog);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
  }

  static std::string Cp1251(std::string_view utf8) { return test_support::Cp1251(utf8); }

  qt_window::QtBackend backend_;
  // The program's application object: the Help command (F1) goes to it.
  CSearchApp app_;
  std::string m_log;  // the main window's log when it ended
};
