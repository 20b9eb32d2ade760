// The top-level widget of a dialog: turns keys, closing, painting and the window state into
// the dialog layer's input, and moves the window with the keyboard for the Move command.
#pragma once

#include <QDialog>
#include <QPoint>

#include "platform/window/winuser.h"

class QPainter;

namespace qt_window {

class DialogWidget : public QDialog {
 public:
  DialogWidget(HWND dialog, QWidget* owner);

  HWND Dialog() const { return dialog_; }

  // Draws `image` at (x, y); only while the dialog's WM_PAINT is being handled.
  void DrawImage(int x, int y, const QImage& image);
  // The Move command: arrow keys move the window, Enter or a click keeps the place,
  // Escape goes back.
  void BeginKeyboardMove();
  // Escape never rejects by itself: it reaches the dialog as IDCANCEL, which ends it.
  void reject() override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveByKey(int key);
  void EndKeyboardMove(bool keep);

  HWND dialog_;
  QPainter* painter_ = nullptr;
  bool moving_ = false;
  QPoint moveOrigin_;
};

}  // namespace qt_window
