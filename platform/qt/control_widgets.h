// The widgets that stand for a dialog's controls: push buttons, static texts and icons, the
// multi-line edit and the progress bar, placed as their template says.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "platform/qt/dialog_units.h"
#include "platform/window/window_state.h"

namespace qt_window {

// A push button that leaves Enter to its dialog, which decides what Enter presses.
class DialogButton : public QPushButton {
 public:
  DialogButton(window::Window& control, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  static bool LeavesToDialog(const QKeyEvent& event);
};

// Makes the widget for `control` on `dialogWidget`, at its place, showing the layer's state.
QWidget* CreateControlWidget(window::Window& control, QWidget& dialogWidget, BaseUnits units);

// Shows the control's current text (a caption, a static text, the edit's text).
void ShowControlText(const window::Window& control, QWidget& widget);
// Shows the progress bar's current range and position.
void ShowControlProgress(const window::Window& control, QWidget& widget);

// The system's icon size (SM_CXICON, SM_CYICON).
inline constexpr int kIconSize = 32;

}  // namespace qt_window
