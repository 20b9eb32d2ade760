#include "platform/qt/dialog_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "platform/window/backend.h"

namespace qt_window {

namespace {

constexpr int kMoveStep = 8;  // pixels an arrow key moves the window

bool IsPlainKey(const QKeyEvent& event) { return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

}  // namespace

DialogWidget::DialogWidget(HWND dialog, QWidget* owner) : QDialog(owner), dialog_(dialog) {}

void DialogWidget::DrawImage(int x, int y, const QImage& image) {
  if (painter_) painter_->drawImage(x, y, image);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (!IsPlainKey(*event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      window::PressEnter(dialog_);
      return;
    case Qt::Key_Escape:
      window::PressEscape(dialog_);
      return;
    case Qt::Key_F1:
      window::PressHelpKey(dialog_);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The close button asks; the dialog decides whether and how it ends.
  event->ignore();
  window::ChooseSystemCommand(dialog_, SC_CLOSE);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter_ = &painter;
  window::Paint(dialog_);
  painter_ = nullptr;
}

void DialogWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized() && !(windowFlags() & Qt::WindowMinimizeButtonHint)) {
      // The template offers no minimise, yet a window manager may minimise the window anyway
      // (openbox 3.6 ignores that part of the hints), and minimising a modal dialog hides its
      // owner with it, leaving no window to go back to. Put it back.
      QMetaObject::invokeMethod(this, &QWidget::showNormal, Qt::QueuedConnection);
    } else {
      window::MinimizedChanged(dialog_, isMinimized());
      update();
    }
  }
  QDialog::changeEvent(event);
}

void DialogWidget::BeginKeyboardMove() {
  if (moving_) return;
  moving_ = true;
  moveOrigin_ = pos();
  // Every key and click goes to the move until it ends, whichever control has the focus.
  qApp->installEventFilter(this);
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (!moving_) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    EndKeyboardMove(true);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    EndKeyboardMove(true);
  } else if (key == Qt::Key_Escape) {
    EndKeyboardMove(false);
  } else {
    MoveByKey(key);
  }
  return true;
}

void DialogWidget::MoveByKey(int key) {
  QPoint step;
  switch (key) {
    case Qt::Key_Left:
      step = QPoint(-kMoveStep, 0);
      break;
    case Qt::Key_Right:
      step = QPoint(kMoveStep, 0);
      break;
    case Qt::Key_Up:
      step = QPoint(0, -kMoveStep);
      break;
    case Qt::Key_Down:
      step = QPoint(0, kMoveStep);
      break;
    default:
      return;
  }
  move(pos() + step);
}

void DialogWidget::EndKeyboardMove(bool keep) {
  qApp->removeEventFilter(this);
  moving_ = false;
  if (!keep) move(moveOrigin_);
}

}  // namespace qt_window
