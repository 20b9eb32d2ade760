#include "platform/qt/dialog_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "platform/window/backend.h"

namespace qtwin {

namespace {

constexpr int kMoveStep = 8;  // pixels an arrow key moves the window

bool IsPlainKey(const QKeyEvent& event) {
  return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

DialogWidget::DialogWidget(HWND dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) {}

void DialogWidget::DrawImage(int x, int y, const QImage& image) {
  if (m_painter) m_painter->drawImage(x, y, image);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (!IsPlainKey(*event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      window::PressEnter(m_dialog);
      return;
    case Qt::Key_Escape:
      window::PressEscape(m_dialog);
      return;
    case Qt::Key_F1:
      window::PressHelpKey(m_dialog);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The close button asks; the dialog decides whether and how it ends.
  event->ignore();
  window::ChooseSystemCommand(m_dialog, SC_CLOSE);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  m_painter = &painter;
  window::Paint(m_dialog);
  m_painter = nullptr;
}

void DialogWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    window::MinimizedChanged(m_dialog, isMinimized());
    update();
  }
  QDialog::changeEvent(event);
}

void DialogWidget::BeginKeyboardMove() {
  if (m_moving) return;
  m_moving = true;
  m_moveOrigin = pos();
  // Every key and click goes to the move until it ends, whichever control has the focus.
  qApp->installEventFilter(this);
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (!m_moving) return QDialog::eventFilter(watched, event);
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
  m_moving = false;
  if (!keep) move(m_moveOrigin);
}

}  // namespace qtwin
