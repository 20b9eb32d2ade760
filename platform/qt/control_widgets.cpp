/*
 * Turns each dialog control's window description into a Qt widget: its kind picks the widget
 * class, its template's dialog-unit rectangle gives the place, and its style bits decide focus,
 * visibility, wrapping and caption handling. CreateControlWidget is the entry point, while
 * ShowControlText and ShowControlProgress act on the widget's actual type, so they can be called
 * again on an existing widget. DialogButton passes Enter and Alt+Space on, which keeps the choice
 * of default button with the dialog.
 */
#include "platform/qt/control_widgets.h"

#include <QKeyEvent>
#include <QLabel>

#include "platform/qt/icon_image.h"
#include "platform/qt/log_view.h"
#include "platform/qt/progress_view.h"
#include "platform/qt/screen_text.h"

namespace qt_window {

namespace {

QWidget* CreateStatic(const window::Window& control, QWidget& parent) {
  auto* label = new QLabel(&parent);
  // Plain text, so a caption that looks like markup shows as written.
  label->setTextFormat(Qt::PlainText);
  // A static text starts at its top-left corner and wraps at its width, as SS_LEFT does.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  ShowControlText(control, *label);
  return label;
}

QWidget* CreateStaticIcon(const window::Window& control, QWidget& parent) {
  auto* label = new QLabel(&parent);
  // A control without an icon stays an empty label.
  if (const HICON icon = control.Icon(ICON_BIG)) label->setPixmap(QPixmap::fromImage(IconAtSize(*icon, kIconSize)));
  return label;
}

QWidget* CreateEdit(const window::Window& control, QWidget& parent) {
  // An ES_AUTOHSCROLL edit keeps its lines unwrapped; any other edit wraps at its width.
  const bool unwrapped = (control.Style() & ES_AUTOHSCROLL) != 0;
  auto* edit = new LogView(unwrapped ? LogView::Lines::kUnwrapped : LogView::Lines::kWrappedAtWidth, &parent);
  ShowControlText(control, *edit);
  return edit;
}

QWidget* CreateProgress(const window::Window& control, QWidget& parent) {
  auto* bar = new ProgressView(&parent);
  ShowControlProgress(control, *bar);
  return bar;
}

QWidget* CreateWidget(window::Window& control, QWidget& parent) {
  switch (control.Kind()) {
    case window::ControlKind::kPushButton:
    case window::ControlKind::kDefaultPushButton:
      return new DialogButton(control, &parent);
    case window::ControlKind::kStatic:
      return CreateStatic(control, parent);
    case window::ControlKind::kStaticIcon:
      return CreateStaticIcon(control, parent);
    case window::ControlKind::kEdit:
      return CreateEdit(control, parent);
    case window::ControlKind::kProgress:
      return CreateProgress(control, parent);
    default:
      // Any other kind gets a blank widget, so that every control still has a place, focus policy
      // and visibility.
      return new QWidget(&parent);
  }
}

Qt::FocusPolicy FocusPolicyOf(const window::Window& control) {
  switch (control.Kind()) {
    case window::ControlKind::kPushButton:
    case window::ControlKind::kDefaultPushButton:
    case window::ControlKind::kEdit:
      // Tab reaches only tab stops; a click focuses any button or edit.
      return (control.Style() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    default:
      // Statics, icons and progress bars never take focus.
      return Qt::NoFocus;
  }
}

}  // namespace

DialogButton::DialogButton(window::Window& control, QWidget* parent) : QPushButton(parent) {
  // Qt would make a focused auto-default button the default one; the dialog decides that.
  setAutoDefault(false);
  // Only a kDefaultPushButton starts as the default button.
  setDefault(control.Kind() == window::ControlKind::kDefaultPushButton);
  ShowControlText(control, *this);
}

bool DialogButton::LeavesToDialog(const QKeyEvent& event) {
  // Enter is the dialog's to decide; Alt+Space opens the system menu and is no click.
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
         (event.key() == Qt::Key_Space && (event.modifiers() & Qt::AltModifier));
}

void DialogButton::keyPressEvent(QKeyEvent* event) {
  if (LeavesToDialog(*event)) {
    // An ignored event goes on to the parent widgets, where the dialog handles it.
    event->ignore();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void DialogButton::keyReleaseEvent(QKeyEvent* event) {
  // The release is passed on too, so the button sees neither half of such a key.
  if (LeavesToDialog(*event)) {
    event->ignore();
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

QWidget* CreateControlWidget(window::Window& control, QWidget& dialogWidget, BaseUnits units) {
  // The control must have a template, because this pointer is dereferenced without a check.
  const window::ControlTemplate& place = *control.Control();
  QWidget* widget = CreateWidget(control, dialogWidget);
  // Dialog units are scaled by the dialog's base units into pixels.
  QRect geometry = DluRectToPixels(place.x, place.y, place.cx, place.cy, units);
  // An icon control takes the size of the icon itself.
  if (control.Kind() == window::ControlKind::kStaticIcon) geometry.setSize(QSize(kIconSize, kIconSize));
  widget->setGeometry(geometry);
  widget->setFocusPolicy(FocusPolicyOf(control));
  widget->setEnabled(control.IsEnabled());
  // Without WS_VISIBLE the widget starts hidden.
  widget->setVisible((control.Style() & WS_VISIBLE) != 0);
  return widget;
}

void ShowControlText(const window::Window& control, QWidget& widget) {
  const QString caption = CaptionText(control.Text());
  if (auto* edit = dynamic_cast<LogView*>(&widget)) {
    // The edit gets the control's raw text rather than the caption form.
    edit->ShowText(control.Text());
  } else if (auto* button = dynamic_cast<QPushButton*>(&widget)) {
    button->setText(caption);
  } else if (auto* label = dynamic_cast<QLabel*>(&widget)) {
    // Icon controls are QLabels too, so only kStatic gets text, which keeps an icon's pixmap from
    // being replaced.
    if (control.Kind() == window::ControlKind::kStatic) {
      // With SS_NOPREFIX the caption shows as it stands; otherwise it goes through
      // WithoutAccessMarks first.
      label->setText((control.Style() & SS_NOPREFIX) ? caption : WithoutAccessMarks(caption));
    }
  }
}

void ShowControlProgress(const window::Window& control, QWidget& widget) {
  // Any widget that is not a ProgressView is left untouched, so this can be called for every
  // control.
  if (auto* bar = dynamic_cast<ProgressView*>(&widget)) {
    const window::ProgressState& state = control.Progress();
    bar->Show(state.low, state.high, state.pos);
  }
}

}  // namespace qt_window
