#include "platform/qt/repeated_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace qt_window {

namespace {

bool PressesSomething(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F1 ||
         key == Qt::Key_Space;
}

}  // namespace

RepeatedKeyFilter::RepeatedKeyFilter() { QCoreApplication::instance()->installEventFilter(this); }

RepeatedKeyFilter::~RepeatedKeyFilter() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool RepeatedKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // A key event passes the filter once for each object it reaches; judge it once, where it
  // enters, at its window.
  if (!watched->isWindowType()) return false;
  if (event->type() == QEvent::KeyRelease) {
    const auto& release = static_cast<const QKeyEvent&>(*event);
    releasedScanCode_ = release.nativeScanCode();
    releasedAt_ = release.timestamp();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto& press = static_cast<const QKeyEvent&>(*event);
  return PressesSomething(press.key()) && IsRepeat(press);
}

bool RepeatedKeyFilter::IsRepeat(const QKeyEvent& press) const {
  if (press.isAutoRepeat()) return true;
  // An X server repeats a held key as a release and a press at the same server time. Qt marks
  // the pair only when the press is already queued as it handles the release: under load it
  // was not, in a third of the runs of a held Enter, and the press came unmarked. Events that
  // no window system made (scan code 0) are never taken for repeats.
  return press.nativeScanCode() != 0 && press.nativeScanCode() == releasedScanCode_ && press.timestamp() == releasedAt_;
}

}  // namespace qt_window
