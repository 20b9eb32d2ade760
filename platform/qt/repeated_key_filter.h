// One press, one command: drops the keyboard's repeats of the keys that press something
// (Enter, Escape, F1, Space), application-wide, before any widget sees them. A held Enter on
// Stop would otherwise go on to press Start once Stop is disabled, and a held Escape that
// closed the About box would go on to close the main window. Other keys repeat as usual (a
// held arrow key scrolls the log).
#pragma once

#include <QObject>

class QKeyEvent;

namespace qt_window {

class RepeatedKeyFilter : public QObject {
 public:
  // Watches the application's key events from now on; a QApplication must exist.
  RepeatedKeyFilter();
  ~RepeatedKeyFilter() override;
  RepeatedKeyFilter(const RepeatedKeyFilter&) = delete;
  RepeatedKeyFilter& operator=(const RepeatedKeyFilter&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsRepeat(const QKeyEvent& press) const;

  // The last key released, by its window system's code, and when.
  quint32 releasedScanCode_ = 0;
  quint64 releasedAt_ = 0;
};

}  // namespace qt_window
