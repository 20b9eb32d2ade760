#include "platform/qt/progress_view.h"

#include <algorithm>

namespace qt_window {

ProgressView::ProgressView(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(false);
  setRange(0, 1);
  setValue(0);
}

void ProgressView::Show(int minimum, int maximum, int position) {
  if (maximum <= minimum) {
    // QProgressBar animates a range of 0 to 0 as "busy"; an empty range shows an empty bar.
    setRange(0, 1);
    setValue(0);
    return;
  }
  setRange(minimum, maximum);
  setValue(std::clamp(position, minimum, maximum));
}

}  // namespace qt_window
