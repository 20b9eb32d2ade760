// The progress bar: no text, and an empty bar (never Qt's busy animation) for a range of 0 to 0.
#pragma once

#include <QProgressBar>

namespace qt_window {

class ProgressView : public QProgressBar {
 public:
  explicit ProgressView(QWidget* parent);

  // Shows `position` within `minimum`..`maximum`; the caller keeps the bar's state.
  void Show(int minimum, int maximum, int position);
};

}  // namespace qt_window
